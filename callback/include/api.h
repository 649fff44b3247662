#pragma once

// A function of callback.dll, the library that the editor, the plug-in host and the plug-ins share.
#ifdef callback_EXPORTS
#define CALLBACK_API extern "C" __declspec(dllexport)
#else
#define CALLBACK_API extern "C"
#endif
