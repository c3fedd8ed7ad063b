#include "tools/autorun-check/PageShape.h"

#include <algorithm>
#include <initializer_list>
#include <string>
#include <unordered_map>
#include <vector>

namespace shell::check {

namespace {

using TNames = std::initializer_list<std::string_view>;

bool OneOf(std::string_view name, TNames names) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}
bool IsLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
char LowerAscii(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
}

// Elements that have no end and are never on the stack, and those whose text the tokenizer takes
// as it stands up to their end tag.
const TNames kVoid = {"area",   "base",  "basefont", "bgsound", "br",      "col",
                      "embed",  "frame", "hr",       "image",   "img",     "input",
                      "keygen", "link",  "meta",     "param",   "source",  "track",
                      "wbr",    "html",  "head",     "body",    "frameset"};
const TNames kRawText = {"script", "style",   "textarea", "title",    "xmp",
                         "iframe", "noembed", "noframes", "noscript", "plaintext"};
const TNames kFormatting = {"a",    "b", "big",   "code",   "em",     "font", "i",
                            "nobr", "s", "small", "strike", "strong", "tt",   "u"};
const TNames kMarkers = {"td", "th", "caption", "applet", "object", "marquee", "template"};
const TNames kDefaultScope = {"applet", "caption", "html",   "table",   "td",
                              "th",     "marquee", "object", "template"};
const TNames kButtonScope = {"applet", "caption", "html",   "table",    "td",
                             "th",     "marquee", "object", "template", "button"};
const TNames kTableScope = {"html", "table", "template"};
const TNames kHeadings = {"h1", "h2", "h3", "h4", "h5", "h6"};
// The elements with rules of their own that can be open; li, dd and dt stop at them.
const TNames kSpecial = {
    "address",    "applet", "article", "aside",  "blockquote", "button", "caption",  "center",
    "colgroup",   "dd",     "details", "dir",    "div",        "dl",     "dt",       "fieldset",
    "figcaption", "figure", "footer",  "form",   "h1",         "h2",     "h3",       "h4",
    "h5",         "h6",     "header",  "hgroup", "html",       "li",     "listing",  "main",
    "marquee",    "menu",   "nav",     "object", "ol",         "p",      "pre",      "search",
    "section",    "select", "summary", "table",  "tbody",      "td",     "template", "tfoot",
    "th",         "thead",  "tr",      "ul"};
// Start tags that end an open p first.
const TNames kClosesP = {"address", "article", "aside",   "blockquote", "center",   "details",
                         "dialog",  "dir",     "div",     "dl",         "fieldset", "figcaption",
                         "figure",  "footer",  "header",  "hgroup",     "main",     "menu",
                         "nav",     "ol",      "p",       "search",     "section",  "summary",
                         "ul",      "h1",      "h2",      "h3",         "h4",       "h5",
                         "h6",      "pre",     "listing", "form",       "table",    "li",
                         "dd",      "dt",      "hr",      "xmp",        "plaintext"};

class TShapeMeter {
 public:
  explicit TShapeMeter(std::string_view html) : html_(html) {}

  TPageShape Measure() {
    scopes_.emplace_back();
    size_t at = 0;
    while (at < html_.size() && !Over()) {
      const size_t open = html_.find('<', at);
      if (open == std::string_view::npos) break;
      at = Tag(open);
    }
    return shape_;
  }

 private:
  // Formatting elements that the parser reopens when they were ended by an element around them,
  // after the last marker (a table cell, an object); at most three of the same tag and
  // attributes.
  struct TFormattingScope {
    std::unordered_map<std::string, unsigned> Same;  // by tag and attributes as written
    std::unordered_map<std::string, size_t> Named;   // by tag
    size_t Count = 0;
  };

  bool Over() const {
    return shape_.Depth > kMaxPageDepth || shape_.Attributes > kMaxTagAttributes;
  }

  // Reads the tag at open ("<"), acts on it, and gives the place after it.
  size_t Tag(size_t open) {
    size_t at = open + 1;
    if (html_.substr(at).starts_with("!--")) {
      const size_t end = html_.find("-->", at + 3);
      return end == std::string_view::npos ? html_.size() : end + 3;
    }
    if (at < html_.size() && (html_[at] == '!' || html_[at] == '?')) return After('>', at);
    const bool end = at < html_.size() && html_[at] == '/';
    if (end) ++at;
    if (at >= html_.size() || !IsLetter(html_[at])) return at;
    std::string name;
    while (at < html_.size() && !IsSpace(html_[at]) && html_[at] != '/' && html_[at] != '>')
      name += LowerAscii(html_[at++]);
    const size_t attributesBegin = at;
    at = Attributes(at);
    const std::string_view attributes = html_.substr(attributesBegin, at - attributesBegin);
    at = std::min(at + 1, html_.size());
    if (end) {
      EndTag(name);
      return at;
    }
    StartTag(name, attributes);
    if (name == "plaintext") return html_.size();
    if (OneOf(name, kRawText)) return RawTextEnd(name, at);
    return at;
  }

  size_t After(char c, size_t at) const {
    const size_t found = html_.find(c, at);
    return found == std::string_view::npos ? html_.size() : found + 1;
  }

  // Counts the attributes up to the tag's ">"; gives the place of the ">" (or the end).
  size_t Attributes(size_t at) {
    size_t count = 0;
    while (at < html_.size() && html_[at] != '>') {
      if (IsSpace(html_[at]) || html_[at] == '/') {
        ++at;
        continue;
      }
      ++count;
      ++at;  // a name may begin with "="
      while (at < html_.size() && !IsSpace(html_[at]) && html_[at] != '/' && html_[at] != '>' &&
             html_[at] != '=')
        ++at;
      while (at < html_.size() && IsSpace(html_[at])) ++at;
      if (at >= html_.size() || html_[at] != '=') continue;
      ++at;
      while (at < html_.size() && IsSpace(html_[at])) ++at;
      if (at < html_.size() && (html_[at] == '"' || html_[at] == '\'')) {
        const size_t close = html_.find(html_[at], at + 1);
        at = close == std::string_view::npos ? html_.size() : close + 1;
      } else {
        while (at < html_.size() && !IsSpace(html_[at]) && html_[at] != '>') ++at;
      }
    }
    shape_.Attributes = std::max(shape_.Attributes, count);
    return at;
  }

  // The place after the end tag of a raw text element, found without regard to case.
  size_t RawTextEnd(const std::string& name, size_t at) const {
    for (;;) {
      const size_t close = html_.find("</", at);
      if (close == std::string_view::npos) return html_.size();
      at = close + 2;
      if (html_.size() - at < name.size()) return html_.size();
      bool same = true;
      for (size_t i = 0; i < name.size() && same; ++i) same = LowerAscii(html_[at + i]) == name[i];
      if (same) return After('>', at);
    }
  }

  void StartTag(const std::string& name, std::string_view attributes) {
    if (OneOf(name, kClosesP)) CloseTo({"p"}, kButtonScope);
    if (name == "li") CloseTo({"li"}, kSpecial, {"address", "div", "p"});
    if (name == "dd" || name == "dt") CloseTo({"dd", "dt"}, kSpecial, {"address", "div", "p"});
    if (OneOf(name, kHeadings) && !stack_.empty() && OneOf(stack_.back(), kHeadings)) Pop();
    if (name == "a" || name == "nobr") {
      ForgetFormatting(name);
      CloseTo({name}, {"html", "td", "th", "caption", "applet", "object", "marquee", "template"});
    }
    if (name == "button") CloseTo({"button"}, kDefaultScope);
    if (name == "td" || name == "th")
      CloseTo({"td", "th"}, {"tr", "table", "tbody", "thead", "tfoot", "template", "html"});
    if (name == "tr") CloseTo({"tr"}, {"table", "tbody", "thead", "tfoot", "template", "html"});
    if (name == "tbody" || name == "thead" || name == "tfoot")
      CloseTo({"tbody", "thead", "tfoot"}, kTableScope);
    if (name == "option" || name == "optgroup") {
      if (!stack_.empty() && stack_.back() == "option") Pop();
      if (name == "optgroup" && !stack_.empty() && stack_.back() == "optgroup") Pop();
    }
    if (OneOf(name, kVoid)) return;
    stack_.push_back(name);
    if (OneOf(name, kMarkers)) scopes_.emplace_back();
    if (OneOf(name, kFormatting)) {
      TFormattingScope& scope = scopes_.back();
      if (++scope.Same[name + std::string(attributes)] <= 3) {
        ++scope.Named[name];
        ++scope.Count;
        ++formatting_;
      }
    }
    Measured();
  }

  void EndTag(const std::string& name) {
    if (OneOf(name, kFormatting)) {
      ForgetFormatting(name);
      // Ended in place when nothing with rules of its own lies above it, else taken out of the
      // middle while what lies above stays open.
      for (size_t i = stack_.size(); i-- > 0;) {
        if (stack_[i] == name) {
          if (std::none_of(stack_.begin() + static_cast<std::ptrdiff_t>(i) + 1, stack_.end(),
                           [](const std::string& open) { return OneOf(open, kSpecial); })) {
            while (stack_.size() > i) Pop();
          } else {
            stack_.erase(stack_.begin() + static_cast<std::ptrdiff_t>(i));
          }
          return;
        }
        if (OneOf(stack_[i], kMarkers) || stack_[i] == "html") return;
      }
      return;
    }
    if (OneOf(name, {"table", "tbody", "thead", "tfoot", "tr", "td", "th", "caption"})) {
      CloseTo({name}, kTableScope);
    } else if (OneOf(name, kSpecial)) {
      CloseTo({name}, name == "li" ? TNames{"ol", "ul", "applet", "caption", "html", "table", "td",
                                            "th", "marquee", "object", "template"}
                                   : kDefaultScope);
    } else {
      CloseTo({name}, kSpecial);
    }
  }

  // Ends the nearest open element named in targets and everything above it, unless an element
  // of boundaries (other than those in exceptions) comes first.
  void CloseTo(TNames targets, TNames boundaries, TNames exceptions = {}) {
    for (size_t i = stack_.size(); i-- > 0;) {
      if (OneOf(stack_[i], targets)) {
        while (stack_.size() > i) Pop();
        return;
      }
      if (OneOf(stack_[i], boundaries) && !OneOf(stack_[i], exceptions)) return;
    }
  }

  // The parser's adoption of a formatting element takes it off its list.
  void ForgetFormatting(const std::string& name) {
    TFormattingScope& scope = scopes_.back();
    auto named = scope.Named.find(name);
    if (named == scope.Named.end() || named->second == 0) return;
    --named->second;
    --scope.Count;
    --formatting_;
  }

  void Pop() {
    if (OneOf(stack_.back(), kMarkers) && scopes_.size() > 1) {
      formatting_ -= scopes_.back().Count;
      scopes_.pop_back();
    }
    stack_.pop_back();
  }

  void Measured() { shape_.Depth = std::max(shape_.Depth, stack_.size() + formatting_); }

  std::string_view html_;
  TPageShape shape_;
  std::vector<std::string> stack_;
  std::vector<TFormattingScope> scopes_;
  size_t formatting_ = 0;
};

}  // namespace

TPageShape MeasurePageShape(std::string_view html) {
  return TShapeMeter(html).Measure();
}

}  // namespace shell::check
