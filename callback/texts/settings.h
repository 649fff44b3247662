// Directories and project folders.
#pragma once

#include "callback/include/text_table.h"

// Two endings here steer MyMessageBox. ProjectNameTooLong ends in a colon and a space, so with no
// extra text a subject of "40" follows directly: "characters: 40". ProjectNameTooLongForFolder
// ends in a bare colon; with extra text " 40" and a folder as subject, the number follows the
// colon and the folder, known by its backslash, goes below a blank line. The extra must bring its
// own space there. The limits of 100 directories and 259 characters are plain words in the text,
// so they must be changed along with the checks they describe; 259 is Windows' MAX_PATH of 260
// less the terminator.
CORVEL_TEXT(ProjectNameInvalid, 18, "The project filename must contain only characters and numbers.")
CORVEL_TEXT(ProjectNameMissing, 19, "Please enter a project name.")
CORVEL_TEXT(CannotCreateDirectory, 20,
            "Cannot create this directory. Change or remove this directory in the Directory Listings Dialog.")
CORVEL_TEXT(VideoFinalsList, 997, "Video finals (media)")
CORVEL_TEXT(VideoThumbnailsList, 998, "Video thumbNails (media)")
CORVEL_TEXT(AudioFinalsList, 999, "Audio finals (media)")
CORVEL_TEXT(AudioThumbnailsList, 1000, "Audio thumbNails (media)")
CORVEL_TEXT(VersionFilesList, 1001, "Project version files")
CORVEL_TEXT(ImportedMediaList, 1002, "Imported media")
CORVEL_TEXT(TransitionsList, 1003, "Transitions (executables)")
CORVEL_TEXT(EffectsList, 1004, "Effects (executables)")
CORVEL_TEXT(GraphicsList, 1005, "Graphics (media)")
CORVEL_TEXT(DirectoriesTitle, 1303, "Directories")
CORVEL_TEXT(PercentAllowedToFill, 1304, "Percent allowed to fill each drive")
CORVEL_TEXT(ShowWhichDirectories, 1305, "Show which directories")
CORVEL_TEXT(AddDirectory, 1307, "Add")
CORVEL_TEXT(DeleteDirectory, 1308, "Delete")
CORVEL_TEXT(ChangeDirectory, 1309, "Change")
CORVEL_TEXT(DirectoryUp, 1310, "Up")
CORVEL_TEXT(DirectoryDown, 1311, "Down")
CORVEL_TEXT(NewProjectTitle, 1339, "New project")
CORVEL_TEXT(NewProjectName, 1340, "New project name")
CORVEL_TEXT(VideoFolder, 1827, "VIDEO")
CORVEL_TEXT(AudioFolder, 1828, "AUDIO")
CORVEL_TEXT(AudioThumbnailsFolder, 1829, "AUDIO THUMBNAILS")
CORVEL_TEXT(EffectsFolder, 1830, "EFFECTS")
CORVEL_TEXT(ExamplesFolder, 1831, "EXAMPLES")
CORVEL_TEXT(ProjectsFolder, 1832, "PROJECTS")
CORVEL_TEXT(TransitionsFolder, 1833, "TRANS")
CORVEL_TEXT(VideoThumbnailsFolder, 1842, "VIDEO THUMBNAILS")
CORVEL_TEXT(ProjectNameIsAFile, 1860,
            "Unable to create the current project directory because a file already exists with the same name "
            "in one of your project directories. Microsoft Windows does not support directory names and "
            "filenames to exist in the same location. Please change the name of the project to a unique one.")
CORVEL_TEXT(TooManyDirectories, 6900, "This list cannot hold more than 100 directories.")
CORVEL_TEXT(PathTooLong, 6901,
            "The folder and file name are too long together. Choose a shorter name or another folder.")
CORVEL_TEXT(LoginNameInvalid, 6902,
            "The user name must not contain a slash, a backslash, a colon or any other character that a file "
            "name cannot hold.")
CORVEL_TEXT(ExportPathTooLong, 2100,
            "The folder and file name are too long together: Windows writes a file whose path, with its "
            "extension, has at most 259 characters. Choose a shorter name or another folder.")
CORVEL_TEXT(ProjectNameTooLong, 2101,
            "The project name is too long for its folders: the path of its project file would be longer than "
            "Windows allows. Please choose a name of at most this many characters: ")
CORVEL_TEXT(ProjectNameTooLongForFolder, 2102,
            "The project's name is too long for the folder below, and the project opens without folders of "
            "its own there. A project's name may have at most this many characters there:")
