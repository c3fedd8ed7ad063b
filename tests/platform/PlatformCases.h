// The cases that the POSIX and the Win32 layer share, where both give them one meaning: each
// layer's tests run these on real files in a temporary folder, against the same tree, so the two
// layers are held to one table. Paths are below the tree, with "/" (each layer's test turns it into
// its own separator) and lower-cased as the shell builds them from links; the tree's names have
// capitals.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/TempFolder.h"
#include "platform/TextConversion.h"

namespace shell::testing {

// The tree the cases run on: files (with a little content) and folders, relative to its root.
inline constexpr const char* kTreeFiles[] = {
    "Content/Index.HTML",
    "Tools/Setup.EXE",
    "Docs/Report.SHELLTEST",
    "Docs/Notes.ShellOrphan",
    "Папка с файлами/Отчёт.SHELLTEST",
};
inline constexpr const char* kTreeFolders[] = {"Docs/My.Docs", "Tools/x.exe", "Папка с файлами"};

// The full path of an entry of the tree as it is spelled on disk, given its lower-cased path.
inline std::string SpelledOnDisk(const TTempFolder& tree, const ITextConversion& text,
                                 const std::string& lowered) {
  const auto matches = [&](const char* name) {
    return Utf16ToUtf8(text.LowerCase(Utf8ToUtf16(name))) == lowered;
  };
  for (const char* name : kTreeFiles)
    if (matches(name)) return tree / name;
  for (const char* name : kTreeFolders)
    if (matches(name)) return tree / name;
  return tree / lowered;
}

enum class TEntry { Missing, File, Folder };

struct TEntryCase {
  const char* path;
  TEntry entry;
};

// FileExists and DirectoryExists.
inline constexpr TEntryCase kEntryCases[] = {
    {"content/index.html", TEntry::File},
    {"tools/setup.exe", TEntry::File},
    {"папка с файлами/отчёт.shelltest", TEntry::File},
    {"content", TEntry::Folder},
    {"content/", TEntry::Folder},
    {"docs/my.docs", TEntry::Folder},
    // A folder whose name ends in ".exe" is no file.
    {"tools/x.exe", TEntry::Folder},
    {"папка с файлами", TEntry::Folder},
    {"content/missing.html", TEntry::Missing},
    {"missing/index.html", TEntry::Missing},
    {"content/index.html/x", TEntry::Missing},
};

// The shell's "open" and "explore" on the tree: the failure codes as they are, or success (a value
// above 32). The type .shelltest has an application (the recorder), .shellorphan has none.
inline constexpr std::intptr_t kSucceeds = -1;
struct TShellCase {
  const char* name;
  const char16_t* operation;
  const char* path;
  std::intptr_t code;  // kSucceeds: any value above 32
};
inline constexpr TShellCase kShellCases[] = {
    {"a file of a type with an application", u"open", "docs/report.shelltest", kSucceeds},
    {"a Cyrillic name with spaces", u"open", "папка с файлами/отчёт.shelltest", kSucceeds},
    {"a missing file", u"open", "docs/missing.shelltest", 2},
    {"a type without application", u"open", "docs/notes.shellorphan", 31},
    {"a folder explored", u"explore", "docs/my.docs", kSucceeds},
};

// The system's ANSI conversions of code pages 1251 and 1252 where Windows and the POSIX layer give
// the same bytes: each character the code page has, in both directions, the undefined bytes as
// themselves, and "?" for a character without a best fit.
struct TAnsiCase {
  int codePage;
  std::u16string_view text;
  std::string_view bytes;
};
inline constexpr TAnsiCase kAnsiCases[] = {
    {1251, u"Папка", "\xCF\xE0\xEF\xEA\xE0"},
    {1251, u"й", "\xE9"},
    {1251, u"Ёё№", "\xA8\xB8\xB9"},
    {1251, u"a\u0098z", "a\x98z"},
    {1252, u"é", "\xE9"},
    {1252, u"€Ÿ", "\x80\x9F"},
    {1252, u"\u0081\u008D\u008F\u0090\u009D", "\x81\x8D\x8F\x90\x9D"},
    {1252, u"aЖb", "a?b"},
};

// The one-to-one lower-case mapping of each code unit.
inline constexpr std::pair<std::u16string_view, std::u16string_view> kLowerCaseCases[] = {
    {u"C:/Dir/Setup.EXE", u"c:/dir/setup.exe"},
    {u"ШКОЛА Ёж", u"школа ёж"},
    {u"ÀÉÎÕÜ", u"àéîõü"},
    {u"\xD83D\xDE00", u"\xD83D\xDE00"},
};

}  // namespace shell::testing
