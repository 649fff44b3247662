// Puts the AVI multiplexer stand-in in the place of the system's for as long as it lives, and the system's
// back afterwards: a prefix outlives a test program, and the next one may want the system's.
#pragma once

#include <windows.h>

#include <string>

#include "tests/filters/graph.h"

namespace fakes {

class AviMuxRegistration {
public:
    AviMuxRegistration() : system_(Server()) {
        registered = SUCCEEDED(test::RegisterFakeServer("avi_mux.ax"));
    }
    ~AviMuxRegistration() {
        if (!system_.empty())
            RegSetKeyValueA(HKEY_CLASSES_ROOT, kServerKey, nullptr, REG_SZ, system_.c_str(),
                            static_cast<DWORD>(system_.size() + 1));
    }
    AviMuxRegistration(const AviMuxRegistration&) = delete;
    AviMuxRegistration& operator=(const AviMuxRegistration&) = delete;

    bool registered = false;

private:
    static constexpr char kServerKey[] = "CLSID\\{E2510970-F137-11CE-8B67-00AA00A3F1A6}\\InprocServer32";

    static std::string Server() {
        char path[MAX_PATH] = {};
        DWORD bytes = sizeof(path);
        if (RegGetValueA(HKEY_CLASSES_ROOT, kServerKey, nullptr, RRF_RT_REG_SZ, nullptr, path, &bytes) !=
            ERROR_SUCCESS)
            return "";
        // Ours, left by a program that ended before it could put the system's back.
        if (std::string(path).find("avi_mux.ax") != std::string::npos)
            return "C:\\windows\\system32\\qcap.dll";
        return path;
    }

    const std::string system_;
};

}  // namespace fakes
