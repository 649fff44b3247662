// The older effect interface: one export, ENTRYPOINT, whose parameter block is global memory.
#pragma once

#include "pluginhost/include/effects.h"

// All but Query answer 0 for success; Query answers the number of effects.
enum class EntrySelector : int { Close = -1, About, Query, Info, Setup, Execute, Open };

struct EntryQueryRecord {
    char* ProgramDirectory = nullptr;  // kPathLength characters
    int32_t Reserved = 0;
};
CORVEL_RECORD_SIZE(EntryQueryRecord, 8);

struct EntryInfoRecord {
    int32_t MinInputs = 0;
    int32_t InputCount = 0;
    const char* Name = nullptr;
    const char* Description = nullptr;
    int32_t Version = 5;
    uint32_t Reserved1 = 0;
    int32_t HasIcon = 0;
    const void* IconPixels = nullptr;
    uint32_t Reserved2[7] = {};
    uint32_t Flags = 0;
    HGLOBAL Params = nullptr;
};
CORVEL_RECORD_SIZE(EntryInfoRecord, 68);

struct EntryRecord {
    static constexpr uint32_t kExecute = 2;
    static constexpr uint32_t kOther = 4;

    uint32_t Kind = kOther;
    HGLOBAL Params = nullptr;     // in and out
    uintptr_t InstanceValue = 0;  // in and out: the module's own
    int32_t InputCount = 0;
    void* Inputs[kMostEffectInputs] = {};
    void* Output = nullptr;
    int32_t Height = 0;
    int32_t Width = 0;
    int32_t Frame = 0;
    int32_t FrameCount = 0;
    int32_t Rate = 0;
    int32_t Scale = 0;
    int32_t StartFrame = 0;
    int32_t CompositionLength = 0;
    int32_t RenderQuality = 0;
    uint32_t Flags = 0;  // FieldFlag::kEvenFirst has the opposite sense here
    HWND MainWindow = nullptr;
    HMODULE Module = nullptr;
    char* ProgramDirectory = nullptr;
    BITMAPINFO* BitmapInfo = nullptr;
    uint32_t InputSizes[kMostEffectInputs] = {};
    int32_t InputHeight = 0;
    int32_t InputWidth = 0;
    uint32_t Reserved[2] = {};
};
CORVEL_RECORD_SIZE(EntryRecord, 892);
CORVEL_FIELD_AT(EntryRecord, MainWindow, 460);

extern "C" int ENTRYPOINT(int number, EntrySelector selector, void* record);
