// A recording stand-in for the operating system: it answers from sets of files and folders and
// writes down, in order, everything the code under test asks it to start, open, copy or show.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/Platform.h"
#include "platform/UserDialogs.h"

namespace shell::testing {

// Code page 1252 for the Latin-1 range and "?" beyond it; ASCII-only case mapping plus Cyrillic.
class TFakeText : public ITextConversion {
 public:
  std::string ToAnsi(TStringView text) const override {
    std::string out;
    for (char16_t c : text) out.push_back(c < 0x100 ? static_cast<char>(c) : '?');
    return out;
  }
  TString FromAnsi(std::string_view bytes) const override {
    TString out;
    for (char b : bytes) out.push_back(static_cast<unsigned char>(b));
    return out;
  }
  TString LowerCase(TStringView text) const override {
    TString out(text);
    for (char16_t& c : out) {
      // Latin, Latin-1 and Cyrillic capitals.
      if ((c >= u'A' && c <= u'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7) ||
          (c >= 0x0410 && c <= 0x042F))
        c += 0x20;
    }
    return out;
  }
};

class TFakePlatform : public IPlatform, public IUserDialogs {
 public:
  TString appDir = u"c:\\shell\\";
  TPathStyle style = TPathStyle::Windows;
  std::set<TString> files;
  std::set<TString> folders;
  std::map<TString, TString> realPaths;  // lower-case path -> spelling on disk
  // Set, it answers as a layer that hands paths to the system as C strings would: from the text
  // before the first NUL only.
  bool cutAtNul = false;
  bool startResult = true;
  std::intptr_t shellResult = 42;
  int fileOperationResult = 0;

  // Everything asked for, in order: "start|a|b", "shell|owner|op|file", "error|caption|text",
  // "fileop|owner|function|flags|from...|to".
  std::vector<TString> log;
  std::vector<std::vector<TString>> startedArgv;
  std::vector<std::u16string> fileOperationFrom;  // the source lists, NULs included

  TString AppDir() const override { return appDir; }
  TPathStyle PathStyle() const override { return style; }
  const ITextConversion& Text() const override { return text_; }
  bool FileExists(const TString& path) const override { return files.count(Seen(path)) != 0; }
  bool DirectoryExists(const TString& path) const override {
    return folders.count(Seen(path)) != 0;
  }
  TString RealPath(const TString& path) const override {
    auto it = realPaths.find(Seen(path));
    return it == realPaths.end() ? path : it->second;
  }
  bool StartProcess(const std::vector<TString>& argv, bool show) override {
    TString entry = u"start";
    for (const auto& arg : argv) entry += u"|" + arg;
    if (!show) entry += u"|hidden";
    log.push_back(entry);
    startedArgv.push_back(argv);
    return startResult;
  }
  std::intptr_t ShellExecuteVerb(TWindowHandle owner, const TString& operation,
                                 const TString& file) override {
    log.push_back(u"shell|" + Utf8ToUtf16(std::to_string(owner)) + u"|" + operation + u"|" + file);
    return shellResult;
  }
  int ShellFileOperation(const TFileOperationRequest& request) override {
    std::u16string from;  // up to and with the NUL that closes the list
    for (const char16_t* p = request.From; p != nullptr; ++p) {
      from.push_back(*p);
      if (*p == 0 && (from.size() == 1 || from[from.size() - 2] == 0)) break;
    }
    fileOperationFrom.push_back(from);
    log.push_back(u"fileop|" + Utf8ToUtf16(std::to_string(request.Owner)) + u"|" +
                  (request.Function == TFileOperation::Copy ? u"copy" : u"move") + u"|" +
                  Utf8ToUtf16(std::to_string(request.Flags)) + u"|" +
                  TString(request.To ? request.To : u""));
    return fileOperationResult;
  }
  void ShowError(const TString& text, const TString& caption) override {
    log.push_back(u"error|" + caption + u"|" + text);
  }

 private:
  TString Seen(const TString& path) const {
    return cutAtNul ? path.substr(0, path.find(u'\0')) : path;
  }
  TFakeText text_;
};

}  // namespace shell::testing
