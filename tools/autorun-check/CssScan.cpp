/*
 * Finds what a style sheet loads in a single left-to-right pass. TCssScanner walks the text once,
 * skipping comments, escapes and strings, and records each url() value, each quoted candidate
 * inside an image-set() and each address of an @import that still counts, with the line it starts
 * on. Between characters it keeps a few counters and flags: open braces, open parentheses of the
 * current image-set(), whether a rule has been seen, and whether an @import waits for its address.
 * CssUnescaped then undoes the escapes that the scanner keeps as written.
 */
#include "tools/autorun-check/CssScan.h"

#include <cctype>

namespace shell::check {

namespace {

bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

bool IsHex(char c) {
  return std::isxdigit(static_cast<unsigned char>(c)) != 0;
}

// Compares case-insensitively against word, which must itself be lower case; a word that would run
// past the end of the text never matches.
bool WordAt(std::string_view text, size_t at, std::string_view word) {
  if (text.size() - at < word.size()) return false;
  for (size_t i = 0; i < word.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(text[at + i])) != word[i]) return false;
  return true;
}

void AppendUtf8(std::string& out, char32_t c) {
  // NUL, surrogates and values beyond U+10FFFF become U+FFFD before encoding, so the branches
  // below only ever see encodable code points.
  if (c == 0 || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// Holds the position, the current line and the parse state for one sheet; Scan moves the found
// references out, so it is meant to run once.
class TCssScanner {
 public:
  TCssScanner(std::string_view css, unsigned firstLine) : css_(css), line_(firstLine) {}

  std::vector<TCssRef> Scan() {
    while (at_ < css_.size()) {
      const char c = css_[at_];
      // An unclosed comment swallows the rest of the sheet.
      if (c == '/' && at_ + 1 < css_.size() && css_[at_ + 1] == '*') {
        const size_t end = css_.find("*/", at_ + 2);
        Advance(end == std::string_view::npos ? css_.size() : end + 2);
      } else if (c == '\\') {
        Advance(at_ + 2);  // an escaped character of a name, never the start of anything
      } else if (c == '"' || c == '\'') {
        // The line is taken before reading, so the reference carries the line of its opening
        // quote.
        const unsigned line = line_;
        const std::string text = CssUnescaped(QuotedString());
        // A string is an address only right after a pending @import or inside an image-set(); any
        // other string is skipped whole, so a "url(" inside it is never taken for one.
        if (importPending_)
          Add(line, text, true);
        else if (imageSet_ > 0)
          Add(line, text, false, true);
        // Any string, used or not, ends a pending @import.
        importPending_ = false;
      } else if (c == '@' && WordAt(css_, at_ + 1, "import")) {
        Advance(at_ + 7);
        // Valid only before every other rule (after @charset and @layer statements).
        importPending_ = blocks_ == 0 && !rulesSeen_;
      } else if (c == '@' && WordAt(css_, at_ + 1, "namespace")) {
        rulesSeen_ = true;
        Advance(at_ + 10);
      } else if ((c == 'u' || c == 'U') && WordAt(css_, at_, "url(") && !AfterName()) {
        Advance(at_ + 4);
        Url();
      } else if ((c == 'i' || c == 'I') && WordAt(css_, at_, "image-set(") &&
                 (!AfterName() || (at_ >= 8 && WordAt(css_, at_ - 8, "-webkit-")))) {
        Advance(at_ + 10);
        // Counts the "(" just consumed; nested parentheses raise and lower it, and the closing one
        // brings it back to zero.
        imageSet_ = 1;
      } else {
        if (c == '{') {
          // The first top-level "{" ends the region where @import is valid.
          if (blocks_++ == 0) rulesSeen_ = true;
        } else if (c == '}' && blocks_ > 0) {
          --blocks_;
        } else if (c == '(' && imageSet_ > 0) {
          ++imageSet_;
        } else if (c == ')' && imageSet_ > 0) {
          --imageSet_;
        }
        // Only spaces may stand between @import and a string address: any other character reaching
        // here cancels it.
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
  bool AfterName() const { return at_ > 0 && IsNamePart(css_[at_ - 1]); }

  // Moves to to, counting the lines on the way.
  void Advance(size_t to) {
    for (; at_ < to && at_ < css_.size(); ++at_)
      if (css_[at_] == '\n') ++line_;
  }

  void Add(unsigned line, const std::string& address, bool import, bool candidate = false) {
    if (!address.empty()) refs_.push_back({line, address, import, candidate});
  }

  // A string from its quote to the closing one, escapes kept as written (a backslash escapes the
  // next character); a line break ends it unclosed.
  std::string QuotedString() {
    // Expects at_ on the opening quote. A backslash and the character after it are copied
    // together, so an escaped quote does not end the string.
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

  // The value of url( ... ): quoted or not, up to ")"; an escaped space or ")" belongs to it.
  void Url() {
    while (at_ < css_.size() && IsSpace(css_[at_])) Advance(at_ + 1);
    // Leading spaces are already skipped, so the line is that of the value itself.
    const unsigned line = line_;
    std::string address;
    if (at_ < css_.size() && (css_[at_] == '"' || css_[at_] == '\'')) {
      address = QuotedString();
    } else {
      while (at_ < css_.size() && css_[at_] != ')' && !IsSpace(css_[at_])) {
        // A backslash before a line break is no escape: it falls through and is copied as an
        // ordinary character, and the line break then ends the value.
        if (css_[at_] == '\\' && at_ + 1 < css_.size() && css_[at_ + 1] != '\n') {
          address += css_[at_];
          Advance(at_ + 1);
          // A hex escape takes one space after it as its end.
          if (IsHex(css_[at_])) {
            size_t digits = 0;
            while (at_ < css_.size() && digits < 6 && IsHex(css_[at_])) {
              address += css_[at_];
              Advance(at_ + 1);
              ++digits;
            }
            if (at_ < css_.size() && IsSpace(css_[at_])) {
              address += css_[at_];
              Advance(at_ + 1);
            }
            // The escape is copied already; continuing avoids appending the next character a
            // second time.
            continue;
          }
        }
        address += css_[at_];
        Advance(at_ + 1);
      }
    }
    // Whatever follows the address up to ")" is skipped, e.g. url("a.png" x) gives "a.png"; an
    // unclosed url( runs to the end of the sheet.
    const size_t close = css_.find(')', at_);
    Advance(close == std::string_view::npos ? css_.size() : close + 1);
    // An @import's url() is never also counted as an image-set() candidate.
    Add(line, CssUnescaped(address), importPending_, imageSet_ > 0 && !importPending_);
    importPending_ = false;
  }

  std::string_view css_;
  size_t at_ = 0;
  unsigned line_;
  bool importPending_ = false;
  bool rulesSeen_ = false;  // a rule with a block, or @namespace: no @import counts after it
  size_t blocks_ = 0;       // open "{"
  size_t imageSet_ = 0;     // open parentheses of an image-set()
  std::vector<TCssRef> refs_;
};

}  // namespace

// Copies the text, replacing each escape by what it stands for; a backslash as the very last
// character stays as written.
std::string CssUnescaped(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t at = 0; at < text.size();) {
    if (text[at] != '\\' || at + 1 >= text.size()) {
      out += text[at++];
      continue;
    }
    ++at;
    if (text[at] == '\n' || text[at] == '\f') {
      ++at;
    } else if (text[at] == '\r') {
      // A CRLF after the backslash counts as one line break.
      at += at + 1 < text.size() && text[at + 1] == '\n' ? 2 : 1;
    } else if (IsHex(text[at])) {
      // Up to six hex digits build the code point, e.g. "\41 b" gives "A" and then "b"; one
      // following space (or a CRLF) ends the escape and is dropped.
      char32_t c = 0;
      for (size_t digits = 0; digits < 6 && at < text.size() && IsHex(text[at]); ++digits, ++at)
        c = c * 16 + static_cast<char32_t>(std::isdigit(static_cast<unsigned char>(text[at]))
                                               ? text[at] - '0'
                                               : std::tolower(text[at]) - 'a' + 10);
      if (at < text.size() && IsSpace(text[at]))
        at += text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n' ? 2 : 1;
      AppendUtf8(out, c);
    } else {
      out += text[at++];
    }
  }
  return out;
}

std::vector<TCssRef> ScanCss(std::string_view css, unsigned firstLine) {
  return TCssScanner(css, firstLine).Scan();
}

}  // namespace shell::check
