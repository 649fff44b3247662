// Settings files: true INI files, which the profile functions can read too.
#pragma once

#include <cfloat>
#include <climits>
#include <memory>

#include "callback/include/api.h"

// A missing or unreadable value gives the default; a number out of bounds gives the nearer bound. A write
// takes effect at once and never leaves half a file. An object serves one thread at a time.
class CVexilIni {
public:
    virtual void Release() = 0;
    virtual const char* Path() const = 0;

    // The text is valid until the next call of this function on this object.
    virtual const char* GetString(const char* section, const char* key, const char* fallback = "") = 0;
    virtual bool GetBool(const char* section, const char* key, bool fallback) = 0;
    virtual float GetFloat(const char* section, const char* key, float fallback, float min = -FLT_MAX,
                           float max = FLT_MAX) = 0;
    virtual double GetDouble(const char* section, const char* key, double fallback, double min = -DBL_MAX,
                             double max = DBL_MAX) = 0;
    virtual int GetInt(const char* section, const char* key, int fallback, int min = INT_MIN,
                       int max = INT_MAX) = 0;
    virtual unsigned GetUInt(const char* section, const char* key, unsigned fallback, unsigned min = 0,
                             unsigned max = UINT_MAX) = 0;

    // Each answers whether the file was written. A null text removes the key.
    virtual bool SetString(const char* section, const char* key, const char* value) = 0;
    virtual bool SetBool(const char* section, const char* key, bool value) = 0;
    virtual bool SetFloat(const char* section, const char* key, float value) = 0;
    virtual bool SetDouble(const char* section, const char* key, double value) = 0;
    virtual bool SetInt(const char* section, const char* key, int value) = 0;
    virtual bool SetUInt(const char* section, const char* key, unsigned value) = 0;

    // For many calls in a row: between the two the file is read once, and written once at the end.
    virtual void BeginBatch() = 0;
    virtual bool EndBatch() = 0;

protected:
    ~CVexilIni() = default;
};

// (null, null): the Windows user's file, <program>_<user>.ini; (path, null): that file; (name, extension):
// such a file in the program's folder. Never null.
CALLBACK_API CVexilIni* CreateVexilIni(const char* name, const char* extension);
// <program>_<login>.ini; the Windows user's file when the login is empty or no plain file name.
CALLBACK_API CVexilIni* CreateVexilIniLoginName(const char* login);
// Whether the Windows user's file was missing before this process wrote any settings.
CALLBACK_API bool IsFirstRun();

struct IniReleaser {
    void operator()(CVexilIni* ini) const { ini->Release(); }
};
using Ini = std::unique_ptr<CVexilIni, IniReleaser>;

inline Ini OpenIni(const char* name = nullptr, const char* extension = nullptr) {
    return Ini(CreateVexilIni(name, extension));
}
