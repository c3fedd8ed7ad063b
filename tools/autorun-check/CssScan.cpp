#include "tools/autorun-check/CssScan.h"

#include <cctype>

namespace shell::check {

namespace {

bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

bool WordAt(std::string_view text, size_t at, std::string_view word) {
  if (text.size() - at < word.size()) return false;
  for (size_t i = 0; i < word.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(text[at + i])) != word[i]) return false;
  return true;
}

class TCssScanner {
 public:
  TCssScanner(std::string_view css, unsigned firstLine) : css_(css), line_(firstLine) {}

  std::vector<TCssRef> Scan() {
    while (at_ < css_.size()) {
      const char c = css_[at_];
      if (c == '/' && at_ + 1 < css_.size() && css_[at_ + 1] == '*') {
        const size_t end = css_.find("*/", at_ + 2);
        Advance(end == std::string_view::npos ? css_.size() : end + 2);
      } else if (c == '"' || c == '\'') {
        const std::string text = QuotedString();
        if (importPending_) Add(text, true);
        importPending_ = false;
      } else if (c == '@' && WordAt(css_, at_ + 1, "import")) {
        Advance(at_ + 7);
        importPending_ = true;
      } else if ((c == 'u' || c == 'U') && WordAt(css_, at_, "url(") &&
                 (at_ == 0 || !IsNamePart(css_[at_ - 1]))) {
        Advance(at_ + 4);
        Url();
      } else {
        if (!IsSpace(c)) importPending_ = false;
        Advance(at_ + 1);
      }
    }
    return std::move(refs_);
  }

 private:
  static bool IsNamePart(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == '\\';
  }

  // Moves to to, counting the lines on the way.
  void Advance(size_t to) {
    for (; at_ < to && at_ < css_.size(); ++at_)
      if (css_[at_] == '\n') ++line_;
  }

  void Add(const std::string& address, bool import) {
    if (!address.empty()) refs_.push_back({line_, address, import});
  }

  // A string from its quote to the closing one (a backslash escapes the next character); a line
  // break ends it unclosed.
  std::string QuotedString() {
    const char quote = css_[at_];
    Advance(at_ + 1);
    std::string text;
    while (at_ < css_.size() && css_[at_] != quote && css_[at_] != '\n') {
      if (css_[at_] == '\\' && at_ + 1 < css_.size()) {
        text += css_[at_];
        Advance(at_ + 1);
      }
      text += css_[at_];
      Advance(at_ + 1);
    }
    if (at_ < css_.size() && css_[at_] == quote) Advance(at_ + 1);
    return text;
  }

  // The value of url( ... ): quoted or not, up to ")".
  void Url() {
    while (at_ < css_.size() && IsSpace(css_[at_])) Advance(at_ + 1);
    const unsigned line = line_;
    std::string address;
    if (at_ < css_.size() && (css_[at_] == '"' || css_[at_] == '\'')) {
      address = QuotedString();
    } else {
      while (at_ < css_.size() && css_[at_] != ')' && !IsSpace(css_[at_])) {
        address += css_[at_];
        Advance(at_ + 1);
      }
    }
    const size_t close = css_.find(')', at_);
    Advance(close == std::string_view::npos ? css_.size() : close + 1);
    if (!address.empty()) refs_.push_back({line, address, importPending_});
    importPending_ = false;
  }

  std::string_view css_;
  size_t at_ = 0;
  unsigned line_;
  bool importPending_ = false;
  std::vector<TCssRef> refs_;
};

}  // namespace

std::vector<TCssRef> ScanCss(std::string_view css, unsigned firstLine) {
  return TCssScanner(css, firstLine).Scan();
}

}  // namespace shell::check
