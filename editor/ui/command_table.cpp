// A toolbar settings file has a section for each field of a record, and in it a key for each command.
#include "editor/ui/command_table.h"

#include <algorithm>
#include <cstdio>
#include <map>

#include "editor/base/program.h"
#include "editor/resources/commands.h"
#include "editor/ui/app_windows.h"
#include "libs/media/text.h"
#include "libs/win/gdi.h"

namespace corvel {
namespace {

// Decides which commands get a record, a settings key and a renamed menu item. List each id once:
// a repeat would make two records and change the command's settings key. The order matters only
// between commands of equal name, which the stable sort keeps in this sequence.
constexpr UINT kCommandIds[] = {
    IDM_SHOW_WAVEFORM,
    IDM_HIDE_WAVEFORM,
    IDM_NEW_PROJECT,
    IDM_MERGE_PROJECT,
    IDM_DELETE,
    IDM_SHOW_ROOT_BIN,
    IDM_SAVE_SETTINGS_ON_EXIT,
    IDM_EXIT,
    IDM_UNDO_LIST,
    IDM_OPEN_PROJECT,
    IDM_SAVE_PROJECT,
    IDM_SAVE_VERSION,
    IDM_STEP_FORWARD,
    IDM_STEP_BACK,
    IDM_PROJECT_BEGINNING,
    IDM_PROJECT_END,
    IDM_GOTO,
    IDM_PICTURE_FLAG,
    IDM_SEPARATE_AUDIO_VIDEO,
    IDM_ATTACH_AUDIO_VIDEO,
    IDM_TRANSITION_PARAMETERS,
    IDM_TRANSITION_CHOOSE_INPUT,
    IDM_TRANSITION_CHOOSE_OUTPUT,
    IDM_TRANSITION_SWAP,
    IDM_EFFECT_PARAMETERS,
    IDM_EFFECT_CHOOSE_SOURCE1,
    IDM_EFFECT_CHOOSE_SOURCE2,
    IDM_EFFECT_SWAP,
    IDM_BACKGROUND_COLOR,
    IDM_EDITING_SETTINGS,
    IDM_VU_METER,
    IDM_ZOOM_SINGLE_FRAME_WIDE,
    IDM_ZOOM_SINGLE_FRAME,
    IDM_ZOOM_QUARTER_SECOND,
    IDM_ZOOM_HALF_SECOND,
    IDM_ZOOM_THREE_QUARTER_SECOND,
    IDM_ZOOM_1_SECOND,
    IDM_ZOOM_1_5_SECONDS,
    IDM_ZOOM_2_SECONDS,
    IDM_ZOOM_3_SECONDS,
    IDM_INTERFACE_PREFERENCES,
    IDM_ITEM_FLOATER,
    IDM_SPLIT_SCREEN,
    IDM_STATUS_AT_TOP,
    IDM_SHOW_STATUS_BAR,
    IDM_PREVIEW_WHILE_RENDER,
    IDM_SHOW_OPACITY_GRAPHS,
    IDM_SHOW_AUDIO_GRAPHS,
    IDM_SHOW_MARKERS,
    IDM_DOCUMENTATION,
    IDM_ABOUT,
    IDM_PLAY,
    IDM_EXPORT_SELECTION,
    IDM_EXPORT_ALL,
    IDM_PLAY_SELECTION,
    IDM_PLAY_PROJECT,
    IDM_PLAY_FLOATER_SELECTION,
    IDM_PREVIEW_ITEM,
    IDM_UNDO_LEVEL_FIRST,
    IDM_UNDO_LEVEL_FIRST + 1,
    IDM_UNDO_LEVEL_FIRST + 2,
    IDM_UNDO_LEVEL_FIRST + 3,
    IDM_UNDO_LEVEL_FIRST + 4,
    IDM_UNDO_LEVEL_FIRST + 5,
    IDM_UNDO_LEVEL_FIRST + 6,
    IDM_UNDO_LEVEL_FIRST + 7,
    IDM_UNDO_LEVEL_FIRST + 8,
    IDM_UNDO_LEVEL_FIRST + 9,
    IDM_UNDO_LEVEL_LAST,
    IDM_CHANGE_SPEED,
    IDM_TOGGLE_SMPTE,
    IDM_CUT,
    IDM_CUT_AND_COLLAPSE,
    IDM_COPY,
    IDM_PASTE_INSERT,
    IDM_PASTE,
    IDM_ADD_ROW,
    IDM_COMPACT_ROW,
    IDM_DUPLICATE,
    IDM_ADD_EFFECTS,
    IDM_ADD_TRANSITIONS,
    IDM_ADD_MEDIA,
    IDM_BIN_EDITABLE_TITLES,
    IDM_BIN_FILE_NAME_TITLES,
    IDM_BIN_ICONS_OR_LIST,
    IDM_CHANGE_SELECTION,
    IDM_ABOUT_EFFECT,
    IDM_CREATE_THUMBNAILS,
    IDM_CONSOLIDATE,
    IDM_CAPTURE,
    IDM_BATCH_CAPTURE,
    IDM_PRINT_TO_TAPE_ALL,
    IDM_PRINT_TO_TAPE_SELECTION,
    IDM_SELECT_NEXT_ITEM,
    IDM_SELECT_PREVIOUS_ITEM,
    IDM_SELECT_ITEM_UP,
    IDM_SELECT_ITEM_DOWN,
    IDM_IN_POINT_EARLIER,
    IDM_IN_POINT_LATER,
    IDM_OUT_POINT_EARLIER,
    IDM_OUT_POINT_LATER,
    IDM_RENDER_ALL,
    IDM_USE_THUMBNAIL_FILES,
    IDM_USE_FINAL_FILES,
    IDM_CLEAR_RENDERING_SELECTION,
    IDM_CLEAR_RENDERING_ALL,
    IDM_CLEAR_COMPOSITION,
    IDM_OPEN_THUMBNAIL_FILES,
    IDM_OPEN_FINAL_FILES,
    IDM_MISC_PREFERENCES,
    IDM_SHOW_PLAY_MONITOR,
    IDM_SHOW_RESULT_MONITOR,
    IDM_HIDE_ALL_MONITORS,
    IDM_SHOW_ALL_MONITORS,
    IDM_SHOW_SOURCE_MONITOR,
    IDM_EXPORT_EDL,
    IDM_IMPORT_EDL,
    IDM_MAXIMIZE_VIDEO_HEIGHT,
    IDM_MAXIMIZE_AUDIO_HEIGHT,
    IDM_DRAG_DROP_PREFERENCES,
    IDM_TRIM_PREFERENCES,
    IDM_NARROW_IMAGE,
    IDM_ZOOM_TO_SELECTION,
    IDM_ZOOM_UNDO,
    IDM_ZOOM_REDO,
    IDM_SNAP_PREFERENCES,
    IDM_DIRECTORIES,
    IDM_TOOLBAR_PREFERENCES,
    IDM_ADD_MARKER,
    IDM_NEXT_MARKER,
    IDM_PREVIOUS_MARKER,
    IDM_EDIT_MARKERS,
    IDM_PERIODIC_MARKERS,
    IDM_LOOP_PLAYBACK,
    IDM_SHUTTLE_BAR,
    IDM_SHUTTLE_FASTER,
    IDM_SHUTTLE_SLOWER,
    IDM_FORWARD_EIGHTH,
    IDM_FORWARD_QUARTER,
    IDM_FORWARD_HALF,
    IDM_FORWARD_1X,
    IDM_FORWARD_2X,
    IDM_FORWARD_4X,
    IDM_FORWARD_8X,
    IDM_BACKWARD_EIGHTH,
    IDM_BACKWARD_QUARTER,
    IDM_BACKWARD_HALF,
    IDM_BACKWARD_2X,
    IDM_BACKWARD_4X,
    IDM_BACKWARD_8X,
    IDM_ZOOM_FIT_HORIZONTAL,
    IDM_ZOOM_FIT_VERTICAL,
    IDM_SELECT_TO_BEGIN,
    IDM_SELECT_TO_END,
    IDM_SELECT_ALL,
    IDM_DELETE_AND_COLLAPSE,
    IDM_PLAY_AROUND_POSITION,
    IDM_TIMELINE_PREFERENCES,
    IDM_MARK_IN,
    IDM_MARK_OUT,
    IDM_SPLIT,
    IDM_PLAY_AROUND_IN,
    IDM_PLAY_AROUND_OUT,
    IDM_PLAY_IN_TO_OUT,
    IDM_FOCUS_SOURCE_IN,
    IDM_FOCUS_SOURCE_OUT,
    IDM_FOCUS_SOURCE_LENGTH,
    IDM_FOCUS_RESULT_IN,
    IDM_FOCUS_RESULT_OUT,
    IDM_POSITION_DISPLAY,
    IDM_RIPPLE_MODE,
    IDM_CUT_TOOL,
    IDM_AUDIO_CROSSFADE,
    IDM_ZOOM_IN,
    IDM_ZOOM_OUT,
    IDM_UNDO_LAST,
};

// These names are part of the file format. ReadRecord and ApplyShortcut look them up and
// SaveToolbarSettings writes them, so a renamed section loses what existing files hold in it.
constexpr char kParentSection[] = "CommandParentWindow";
constexpr char kLocationSection[] = "CommandLocation";
constexpr char kIconSection[] = "CommandIconFile";
constexpr char kIconOffsetSection[] = "CommandIconFileOffset";
constexpr char kKeySection[] = "CommandQuickKey";
constexpr char kKindSection[] = "CommandTextOrIcon";
constexpr char kTextSection[] = "CommandNewText";

win::Accelerators Accelerators;
std::string SourcePath;

// The command's name, followed by its id where several commands have that name.
const char* SettingsKey(UINT id) {
    // Built once and never changed, so the returned pointers stay valid. It uses resting names
    // because a key that followed the ripple or cut-tool state would miss entries saved in the
    // other state.
    static const std::map<UINT, std::string> keys = [] {
        std::map<UINT, std::string> names;
        std::map<std::string, int> uses;
        for (const UINT command : kCommandIds) ++uses[names[command] = RestingCommandName(command)];
        // The counts are complete before any name changes, so every command that shares a name
        // gets its id, not just the later ones: two called "Options" with ids 40 and 41 become
        // "Options 40" and "Options 41". A new command that takes an existing name therefore also
        // changes the older command's key, and files saved before no longer match it.
        for (auto& [command, name] : names) {
            if (uses[name] > 1) name += media::Format(" %u", command);
        }
        return names;
    }();
    // Throws std::out_of_range for an id that is not in kCommandIds.
    return keys.at(id).c_str();
}

// Read once: Wine makes a new table at each load, which nothing frees, and the table is rebuilt at every
// use of the toolbar dialog.
std::vector<ACCEL> DefaultAccelerators() {
    static const std::vector<ACCEL> entries = [] {
        const HACCEL resource = LoadAcceleratorsA(AppInstance, "ACCEL");
        // Called without a buffer, CopyAcceleratorTableA returns the number of entries, which
        // sizes the vector for the second call.
        std::vector<ACCEL> read(CopyAcceleratorTableA(resource, nullptr, 0));
        CopyAcceleratorTableA(resource, read.data(), static_cast<int>(read.size()));
        return read;
    }();
    // Returns a copy, which BuildCommandTable may edit while the defaults stay intact for the next
    // build.
    return entries;
}

// The file's order is top, left, bottom, right, unlike a RECT's own. Numbers that cannot be parsed
// keep the default, and the result is then taken whole or not at all. With the default of 0, 0,
// 16, 16, the text "10 20" gives left 20 and right 16, which does not fit, so the default stays.
void ReadLocation(const char* text, RECT& location) {
    RECT read = location;
    std::sscanf(text, "%ld %ld %ld %ld", &read.top, &read.left, &read.bottom, &read.right);
    const auto fits = [](LONG from, LONG to) {
        // Allows empty sizes but no negative ones, and a width or height of at most 1999: from 100
        // to 2100 is refused.
        return 0 <= from && from <= to && to < 32000 && to - from < 2000;
    };
    if (fits(read.left, read.right) && fits(read.top, read.bottom)) location = read;
}

// What the text lacks keeps its present value, so "83" alone changes the key and leaves the flags.
// A key of 0 is accepted and means that the shortcut was removed.
void ReadShortcut(const char* text, ACCEL& shortcut) {
    unsigned key = shortcut.key;
    unsigned flags = shortcut.fVirt;
    std::sscanf(text, "%u %u", &key, &flags);
    // Refuses the flags along with the key. A negative number wraps to a huge one and ends here
    // too.
    if (key > 0xFF) return;
    shortcut.key = static_cast<WORD>(key);
    // Keeps only the flags that an accelerator knows.
    shortcut.fVirt = static_cast<BYTE>(flags & (FVIRTKEY | FNOINVERT | FSHIFT | FCONTROL | FALT));
}

// Gives the command's first accelerator, or a new one, the shortcut that the file names.
ACCEL ApplyShortcut(CVexilIni& ini, UINT id, std::vector<ACCEL>& accelerators) {
    const char* text = ini.GetString(kKeySection, SettingsKey(id));
    // Only the first accelerator of a command can be changed or is shown in its record; further
    // ones keep working as the resource defines them.
    const auto found = std::ranges::find(accelerators, id, &ACCEL::cmd);
    if (found != accelerators.end()) {
        ReadShortcut(text, *found);
        return *found;
    }
    ACCEL& added = accelerators.emplace_back(ACCEL{.cmd = static_cast<WORD>(id)});
    ReadShortcut(text, added);
    // There is no resource entry to supply flags, so the key is marked as a virtual key here,
    // whatever the file says. Without a key the entry stays empty until BuildCommandTable removes
    // it.
    if (added.key) added.fVirt |= FVIRTKEY | FNOINVERT;
    return added;
}

// The shortcut also carries the command's id, in cmd. It must be the one that ApplyShortcut
// returned, so that the record agrees with the accelerator table.
CommandRecord ReadRecord(CVexilIni& ini, const ACCEL& shortcut) {
    const char* key = SettingsKey(shortcut.cmd);
    CommandRecord record{.id = shortcut.cmd,
                         .parentWindows = ini.GetInt(kParentSection, key, kNoToolButton),
                         .iconFile = ini.GetString(kIconSection, key),
                         .name = GetCommandName(shortcut.cmd),
                         .iconFileOffset = ini.GetInt(kIconOffsetSection, key, 0),
                         .key = shortcut.key,
                         .keyFlags = shortcut.fVirt,
                         .newText = std::string(ini.GetString(kTextSection, key)).substr(0, 255)};
    ReadLocation(ini.GetString(kLocationSection, key), record.location);
    const int kind = ini.GetInt(kKindSection, key, 0);
    // Only -1 and 0 are converted, to Text and Icon. The saved 1 and any stray number both become
    // None, while a missing entry reads as 0 and becomes Icon.
    record.textOrIcon = kind == -1 || kind == 0 ? ButtonKind{kind} : ButtonKind::None;
    return record;
}

// A command that no key gives from the start keeps the gesture that its menu item names, until it is given a
// key.
std::string ShortcutOrGesture(const CommandRecord& record) {
    if (record.key) return ShortcutText(record);
    // If the command had a key by default, the user has removed it, and the menu's own text would
    // name a shortcut that no longer works. Otherwise that text is a gesture and still holds.
    const bool hadKey = std::ranges::any_of(DefaultAccelerators(),
                                            [&](const ACCEL& entry) { return entry.cmd == record.id; });
    return hadKey ? std::string() : MenuHint(record.id);
}

// The item keeps its tick and stays greyed.
void RenameMenuItem(const CommandRecord& record) {
    std::string text = MenuCaption(record) + ShortcutOrGesture(record);
    const MENUITEMINFOA item{.cbSize = sizeof item, .fMask = MIIM_STRING, .dwTypeData = text.data()};
    // FALSE selects the item by command id, not by position. MainMenu must hold the menu before
    // the table is built, or the new texts go nowhere.
    SetMenuItemInfoA(MainMenu, record.id, FALSE, &item);
}

}  // namespace

HACCEL AcceleratorTable() {
    return Accelerators.Get();
}

const std::string& CommandTablePath() {
    return SourcePath;
}

// Leaves the new records without buttons; CreateCommandButton must be called for each one that is
// to show. Pointers and references into CommandTable do not survive this call, nor should a handle
// from AcceleratorTable be kept across it.
void BuildCommandTable(const std::string& path) {
    for (const CommandRecord& record : CommandTable) {
        // Must precede the clearing, which throws away the handles. The shuttle bar is among these
        // windows, which is why ShuttleBar is reset below.
        if (record.button) DestroyWindow(record.button);
    }
    CommandTable.clear();
    ShuttleBar = nullptr;
    PositionDisplayRect = {};

    const Ini ini = OpenIni(path.c_str());
    ini->BeginBatch();
    std::vector<ACCEL> accelerators = DefaultAccelerators();
    for (const UINT id : kCommandIds) {
        // ApplyShortcut updates the accelerators and hands the same shortcut to the record, and
        // the menu item is renamed from that record at once, so all three agree. The reference
        // from emplace_back is good only until the next one is added.
        RenameMenuItem(CommandTable.emplace_back(ReadRecord(*ini, ApplyShortcut(*ini, id, accelerators))));
    }
    ini->EndBatch();

    // Removed shortcuts, and commands that never had one, were kept with key 0 while the records
    // were read. They are no real keys and must not reach the system's table.
    std::erase_if(accelerators, [](const ACCEL& entry) { return entry.key == 0; });
    Accelerators.Reset(CreateAcceleratorTableA(accelerators.data(), static_cast<int>(accelerators.size())));
    // Sorts by the names as they are now, including the state of the two modes. It has to follow
    // the loop, since it moves the records.
    std::ranges::stable_sort(CommandTable, {}, &CommandRecord::name);
    SourcePath = path;
}

// Writes every command, defaults included, and leaves CommandTablePath as it is: saving to another
// file does not make that file the table's source.
bool SaveToolbarSettings(const std::string& path) {
    const Ini ini = OpenIni(path.c_str());
    ini->BeginBatch();
    for (const CommandRecord& record : CommandTable) {
        const char* key = SettingsKey(record.id);
        const RECT& at = record.location;
        ini->SetInt(kParentSection, key, record.parentWindows);
        // Same order as ReadLocation expects: left 40, top 4, right 64, bottom 28 is written as "4
        // 40 28 64".
        ini->SetString(kLocationSection, key,
                       media::Format("%ld %ld %ld %ld", at.top, at.left, at.bottom, at.right).c_str());
        ini->SetString(kIconSection, key, record.iconFile.c_str());
        ini->SetInt(kIconOffsetSection, key, record.iconFileOffset);
        // A removed shortcut is written with key 0 rather than left out, because a missing entry
        // would bring the default key back at the next build.
        ini->SetString(kKeySection, key, media::Format("%u %u", record.key, record.keyFlags).c_str());
        ini->SetInt(kKindSection, key, static_cast<int>(record.textOrIcon));
        if (!record.newText.empty()) ini->SetString(kTextSection, key, record.newText.c_str());
    }
    return ini->EndBatch();
}

}  // namespace corvel
