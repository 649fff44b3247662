/*
 * Cuts Windows path text into its parts and puts parts together. The cutting functions return
 * views into the caller's text, so that text must outlive them; the joining ones build new
 * strings. FileNameOf decides where the name starts, and the other cutting functions measure from
 * it.
 */
#include "libs/media/path.h"

namespace media {

std::string_view FolderOf(std::string_view path) {
    path.remove_suffix(FileNameOf(path).size());
    if (path.ends_with('\\') || path.ends_with('/')) path.remove_suffix(1);
    return path;
}

std::string_view FileNameOf(std::string_view path) {
    // Without a separator the search gives npos, and adding 1 wraps to 0: the whole path is the
    // name.
    return path.substr(path.find_last_of("\\/:") + 1);
}

std::string_view StemOf(std::string_view path) {
    const std::string_view name = FileNameOf(path);
    return name.substr(0, name.rfind('.'));
}

std::string_view ExtensionOf(std::string_view path) {
    const std::string_view name = FileNameOf(path);
    const size_t dot = name.rfind('.');
    // For a name without a dot, npos + 1 would be 0 and return the whole name as its extension.
    return name.substr(dot == std::string_view::npos ? name.size() : dot + 1);
}

std::string_view WithoutExtension(std::string_view path) {
    path.remove_suffix(FileNameOf(path).size() - StemOf(path).size());
    return path;
}

std::string WithExtension(std::string_view path, std::string_view extension) {
    return std::string(WithoutExtension(path)).append(".").append(extension);
}

std::string WithBackslash(std::string_view folder) {
    std::string result(folder);
    if (!result.empty() && !result.ends_with('\\')) result += '\\';
    return result;
}

std::string JoinPath(std::string_view folder, std::string_view name) {
    return WithBackslash(folder).append(name);
}

bool IsPlainFileName(std::string_view name) {
    // Windows drops trailing dots and blanks, so ".. " names the parent too.
    return name.find_first_not_of(". ") != std::string_view::npos &&
           name.find_first_of("\\/:*?\"<>|") == std::string_view::npos;
}

}  // namespace media
