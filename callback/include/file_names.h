// File names, their numbers, and the room left for files. Buffers hold kPathLength characters.
#pragma once

#include "callback/include/api.h"
#include "pluginhost/include/device.h"

// The folder without its last backslash, the bare name, the extension without its dot. Each may be null.
CALLBACK_API void BreakUpFileName(const char* path, char* folder, char* name, char* extension,
                                  int unused = 0);

// The number that ends the name, before any extension, or -1. `stem`, if given, gets what precedes it.
CALLBACK_API int GetNameNum(const char* name, char* stem);
// Replaces that number, keeping its width, or adds one of four digits.
CALLBACK_API void SetNameNum(char* name, int number);

// The bytes that may still be filled on the drive of the request's Directory, given its Percent.
CALLBACK_API int64_t GetBytesOnDrive(const GetFreeTimeOnDriveStruct* request);
// Fills in how many frames and samples of the request's formats fit there. 0 when the drive is unknown.
CALLBACK_API int GetNumSamplesLeftOnDrive(GetFreeTimeOnDriveStruct* request);
