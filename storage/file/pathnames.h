// Parts of a file path as the table engine names its files. One rule for separators:
// "/" and "\" both end a folder in a name the engine is given (the program's tables may
// be named as on Windows); the names it makes itself use "/".
#pragma once

#include <string>
#include <string_view>

namespace lodgera::storage {

inline bool IsPathSeparator(char c) { return c == '/' || c == '\\'; }

// The position of the last separator; npos for a bare name.
inline std::size_t LastSeparator(std::string_view path) { return path.find_last_of("/\\"); }

inline bool HasFolder(std::string_view path) { return LastSeparator(path) != std::string_view::npos; }

// The folder with its trailing separator; empty for a bare name.
inline std::string FolderOf(std::string_view path) {
    const std::size_t slash = LastSeparator(path);
    return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash + 1));
}

// The folder itself, "." for a bare name (to open or sync it).
inline std::string FolderOrCurrent(std::string_view path) {
    const std::string folder = FolderOf(path);
    return folder.empty() ? "." : folder;
}

// The name without its folder.
inline std::string PlainName(std::string_view path) {
    const std::size_t slash = LastSeparator(path);
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

// The position of the extension's dot; npos when the name has none (a dot in a folder's
// name is no extension).
inline std::size_t ExtensionDot(std::string_view path) {
    const std::size_t dot = path.find_last_of('.');
    const std::size_t slash = LastSeparator(path);
    return dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash) ? std::string_view::npos
                                                                                              : dot;
}

inline bool HasExtension(std::string_view path) { return ExtensionDot(path) != std::string_view::npos; }

// The name without folder and extension (as an index file stores its table's name).
inline std::string StemOf(std::string_view path) {
    std::string name = PlainName(path);
    const std::size_t dot = name.find_last_of('.');
    if (dot != std::string::npos) name.resize(dot);
    return name;
}

// ASCII upper case (the case of file names and field names on disk).
inline std::string UpperAsciiName(std::string_view name) {
    std::string result(name);
    for (char& c : result)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return result;
}

}  // namespace lodgera::storage
