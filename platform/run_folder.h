// The folder a converter is told to run in.
//
// A converter given a folder changes into it before it touches any file and
// then works exactly as if it had been started there. A path to a file means
// the folder that holds it, as the path names it, so that dropping a
// catalogue's SOFTWARE.DBF or RAINBOW.CFG onto the program converts that
// catalogue.
#pragma once

#include <string>
#include <string_view>

namespace vorlik {

// How paths are spelled: "/" alone, or the Windows forms with "\" and "/",
// drive letters and \\server\share.
enum class PathRules { kPosix, kWindows };

#ifdef _WIN32
inline constexpr PathRules kNativePathRules = PathRules::kWindows;
#else
inline constexpr PathRules kNativePathRules = PathRules::kPosix;
#endif

// The folder that holds what `path` names, by the text alone: the path up
// to its last separator, keeping the separator where it is the root
// ("/", "D:\", "\\server\share\"); "." for a bare name, "D:" for "D:NAME".
// A symbolic link's own folder, never its target's. A part of `path`, or
// the text ".".
std::string_view FolderOfPath(std::string_view path, PathRules rules);

// Makes `path` the current directory, or the folder of the file it names.
// When neither can be entered the run ends with "Open folder <shown>: <the
// system's text>" and exit code 1, nothing opened. `shown` is the argument
// as the user gave it; `path` is the same argument as the file system takes
// it.
void EnterRunFolder(std::string path, std::string_view shown);

}  // namespace vorlik
