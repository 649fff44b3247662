// The Help menu: the documentation, the about box, and the support page in the user's browser.
#include "editor/shell/help_commands.h"

#include <dde.h>
#include <htmlhelp.h>

#include "callback/include/texts.h"
#include "callback/texts/common.h"
#include "callback/texts/shell.h"
#include "editor/base/program.h"
#include "editor/settings/about.h"
#include "editor/settings/messages.h"
#include "editor/settings/preferences.h"
#include "editor/shell/command_dispatch.h"
#include "editor/ui/app_windows.h"
#include "libs/media/path.h"
#include "libs/media/text.h"
#include "libs/win/file.h"
#include "libs/win/module.h"

namespace corvel {
namespace {

// The documentation

decltype(&HtmlHelpA) HtmlHelpEntry;
// Filled in by HH_INITIALIZE and handed back by HH_UNINITIALIZE in CloseHelp.
DWORD_PTR HtmlHelpCookie;

bool LoadHtmlHelp() {
    // The help library is loaded at the first request and kept. A failed attempt leaves the
    // pointer null, so the next request tries again.
    if (HtmlHelpEntry) return true;
    HtmlHelpEntry = FIND_EXPORT(LoadLibraryA("hhctrl.ocx"), HtmlHelpA);
    if (HtmlHelpEntry)
        HtmlHelpEntry(nullptr, nullptr, HH_INITIALIZE, reinterpret_cast<DWORD_PTR>(&HtmlHelpCookie));
    return HtmlHelpEntry != nullptr;
}

void ShowDocumentation() {
    const std::string path = ProgramDirectory() + MyLoadString(Text::HelpFileName);
    // The file is looked for first, so a missing one does not load the library. Both failures give
    // the same message.
    if (!win::FileExists(path) || !LoadHtmlHelp()) return ShowMessage(Text::TroubleReadingFile, path);
    HtmlHelpEntry(MainWindow, path.c_str(), HH_DISPLAY_TOPIC, 0);
}

// Online support. A running browser is asked through DDE; when none answers, one is started.

enum class Conversation { Idle, Initiated, Requested, Ended };

// Runs from Idle to Initiated when a browser is sought, to Requested once one accepts, to Ended
// after its answer, and back to Idle with the message after that.
Conversation SupportState = Conversation::Idle;
HWND SupportServer;
ATOM SupportItem;

std::optional<std::string> ReadClassesValue(const std::string& key) {
    char text[1000];
    DWORD size = sizeof text;
    // A null value name reads the key's default value. A missing value and one that does not fit
    // the buffer both come back as nullopt.
    const LSTATUS status =
        RegGetValueA(HKEY_CLASSES_ROOT, key.c_str(), nullptr, RRF_RT_REG_SZ, nullptr, text, &size);
    return status == ERROR_SUCCESS ? std::optional<std::string>(text) : std::nullopt;
}

void PostToBrowser(HWND browser, UINT message, LPARAM lParam = 0) {
    PostMessageA(browser, message, reinterpret_cast<WPARAM>(MainWindow), lParam);
}

// A browser that accepts answers before this returns.
void Initiate(const std::string& application) {
    const ATOM name = GlobalAddAtomA(application.c_str());
    const ATOM topic = GlobalAddAtomA("WWW_OpenURL");
    // Sending rather than posting lets OnBrowserAnswer run during the wait, so the caller can look
    // at SupportServer right afterwards. The two seconds apply to each window, and hung ones are
    // passed over.
    SendMessageTimeoutA(HWND_BROADCAST, WM_DDE_INITIATE, reinterpret_cast<WPARAM>(MainWindow),
                        MAKELPARAM(name, topic), SMTO_ABORTIFHUNG, 2000, nullptr);
    GlobalDeleteAtom(name);
    GlobalDeleteAtom(topic);
}

void StartBrowser(const std::string& program) {
    // The quotes keep a program path with blanks in one piece; the address follows as its
    // argument.
    std::string commandLine = '"' + program + "\" " + OnlineSupportAddress;
    STARTUPINFOA startup{.cb = sizeof startup};
    PROCESS_INFORMATION process{};
    CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                   &process);
    // Holds both handles only to close them on return; the browser runs on by itself.
    const win::Handle handles[] = {win::Handle(process.hProcess), win::Handle(process.hThread)};
}

void OpenOnlineSupport() {
    if (OnlineSupportAddress.empty()) return;
    if (SupportState != Conversation::Idle && SupportServer) PostToBrowser(SupportServer, WM_DDE_TERMINATE);
    // Must be set before Initiate, because an acceptance that arrives during the broadcast counts
    // only in this state. Clearing SupportServer makes a later non-null value mean that a browser
    // answered this attempt.
    SupportState = Conversation::Initiated;
    SupportServer = nullptr;

    const std::optional<std::string> browser = GetBrowserCommand(".htm");
    if (browser) {
        // The DDE name is the program's file name in capitals: iexplore.exe in whatever folder
        // becomes IEXPLORE.
        Initiate(media::ToUpper(media::StemOf(*browser)));
        if (!SupportServer) StartBrowser(*browser);
    } else {
        // Without a registered browser there is no program to start, so only running ones are
        // tried.
        Initiate("NETSCAPE");
        if (!SupportServer) Initiate("IEXPLORE");
    }
}

void RequestSupportPage(HWND browser) {
    SupportServer = browser;
    SupportState = Conversation::Requested;
    // The address, no file, a new window, no flags.
    SupportItem = GlobalAddAtomA(('"' + OnlineSupportAddress + "\",,4294967295,0,,,,").c_str());
    BringWindowToTop(browser);
    PostToBrowser(browser, WM_DDE_REQUEST, MAKELPARAM(CF_TEXT, SupportItem));
}

}  // namespace

std::optional<std::string> GetBrowserCommand(const char* extension) {
    // Two lookups: the extension names a file class, and the class's open command names the
    // program.
    const auto fileClass = ReadClassesValue(extension);
    const auto command = fileClass ? ReadClassesValue(*fileClass + "\\shell\\open\\command") : std::nullopt;
    if (!command) return {};
    // A quoted program ends at the closing quote, another at the first blank: "C:\Web\b.exe" %1
    // gives start 1 and yields C:\Web\b.exe without its quotes.
    const size_t start = command->starts_with('"') ? 1 : 0;
    const size_t end = command->find(start ? '"' : ' ', start);
    if (end == std::string::npos) return {};
    return command->substr(start, end - start);
}

void OnBrowserAnswer(UINT message, HWND browser) {
    if (SupportState == Conversation::Initiated && message == WM_DDE_ACK) {
        RequestSupportPage(browser);
    } else if (SupportState == Conversation::Requested) {
        GlobalDeleteAtom(SupportItem);
        SupportState = Conversation::Ended;
        PostToBrowser(browser, WM_DDE_TERMINATE);
    } else {
        SupportState = Conversation::Idle;
    }
}

void CloseHelp() {
    if (!HtmlHelpEntry) return;
    HtmlHelpEntry(nullptr, nullptr, HH_CLOSE_ALL, 0);
    // Comes last, since the library accepts no further calls once it is uninitialized.
    HtmlHelpEntry(nullptr, nullptr, HH_UNINITIALIZE, HtmlHelpCookie);
}

CommandGroup HelpCommands() {
    static const CommandEntry commands[] = {
        {IDM_DOCUMENTATION, kStopFirst, ShowDocumentation},
        {IDM_ONLINE_SUPPORT, kStopFirst, OpenOnlineSupport},
        {IDM_ABOUT, kStopFirst, ShowAboutBox},
    };
    return commands;
}

}  // namespace corvel
