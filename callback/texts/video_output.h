// The video output device and its settings dialog.
#pragma once

#include "callback/include/text_table.h"

// Holds the captions, choices and error messages for video output and its settings, each tied to
// an identifier and a number. The numbers rise with gaps, so the position of an entry says nothing
// about its number. Two entries share the wording "VGA / External monitor", 1501 as a playback
// choice and 1742 as the device name; they are separate entries, and changing one does not change
// the other. The out-of-memory message tells the user to switch to GDI in the settings, so it has
// to stay in step with the choices offered there.
CORVEL_TEXT(DirectDrawPlayerCaption, 813, "DirectDraw Player")
CORVEL_TEXT(NotEnoughVideoMemory, 814, "Not enough VGA memory. Try lowering display color depth or resolution or try switching to GDI blt in settings.")
CORVEL_TEXT(ChoosePlayback, 1500, "Choose playback")
CORVEL_TEXT(PlayOnOverlay, 1501, "VGA / External monitor")
CORVEL_TEXT(PlayWithBlit, 1502, "VGA")
CORVEL_TEXT(PlayWithGdi, 1503, "VGA (slow / compatible)")
CORVEL_TEXT(VideoOutputTitle, 1599, "VGA / External")
CORVEL_TEXT(VideoOutputDeviceName, 1742, "VGA / External monitor")
CORVEL_TEXT(ForceEffectRender, 1865, "Force timeline render on effect segments")
CORVEL_TEXT(PlaybackImageSettings, 1874, "Playback Image Settings")
CORVEL_TEXT(PlaybackResolution, 1875, "Resolution")
CORVEL_TEXT(PlayToFirewire, 1876, "Output preview to firewire")
CORVEL_TEXT(DvDeviceCannotConnect, 1879, "Corvel cannot connect to your camera or deck device. It's possible your Window's driver is in a bad state. This is sometimes caused from a previous abnormal termination either by Corvel or another application. You can resolve this issue by shutting down all applications that use the device, disconnect and reconnect your Firewire cables and then re-start Corvel.")
