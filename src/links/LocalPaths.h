// How the link handling asks about the local paths it builds from links, so that the navigation
// decisions, the program launch and the save command judge a path alike.
#pragma once

#include "platform/Platform.h"

namespace shell {

// A path that holds a NUL names nothing: no file system entry can have such a name, and a system
// call that took the text as a C string would see only the part before the NUL. It is decided
// here, above the platform, so that no platform layer ever gets the chance to cut it short.
bool NamesNothing(TStringView path);

// FileExists and DirectoryExists of the platform, false for a path that names nothing.
bool FileExistsAt(const IPlatform& platform, const TString& path);
bool FolderExistsAt(const IPlatform& platform, const TString& path);

// A file link's "+" is a space by the URL decoding, but in a file name it is often a plus
// ("Notepad++", "C++ Guide.pdf"). Gives spaced, the decoding's own reading, unless only kept (the
// same path with each "+" of the link kept) names an existing file or folder.
TString PreferExistingReading(const IPlatform& platform, const TString& spaced,
                              const TString& kept);

}  // namespace shell
