#include "tools/autorun-check/PageScan.h"

#include "tools/autorun-check/CssScan.h"

#include <gumbo.h>
#include <sanitizer/asan_interface.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

namespace shell::check {

namespace {

const GumboAttribute* Attribute(const GumboElement& element, const char* name) {
  return gumbo_get_attribute(&element.attributes, name);
}

// The line of an attribute's value; of its name when it has none ("<a href>").
unsigned LineOf(const GumboAttribute& attribute) {
  return attribute.value_start.line > 0 ? attribute.value_start.line : attribute.name_start.line;
}

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

const GumboVector& ChildrenOf(const GumboNode* node) {
  static const GumboVector kNone = {nullptr, 0, 0};
  if (node->type == GUMBO_NODE_ELEMENT || node->type == GUMBO_NODE_TEMPLATE)
    return node->v.element.children;
  if (node->type == GUMBO_NODE_DOCUMENT) return node->v.document.children;
  return kNone;
}

const GumboNode* Child(const GumboVector& children, unsigned i) {
  return static_cast<const GumboNode*>(children.data[i]);
}

// The text below a node in document order, without recursion: a page may nest without end.
std::string TextOf(const GumboNode* node) {
  std::string text;
  std::vector<const GumboNode*> pending{node};
  while (!pending.empty()) {
    const GumboNode* next = pending.back();
    pending.pop_back();
    if (next->type == GUMBO_NODE_TEXT || next->type == GUMBO_NODE_WHITESPACE ||
        next->type == GUMBO_NODE_CDATA) {
      text += next->v.text.text;
      continue;
    }
    if (next->type != GUMBO_NODE_ELEMENT) continue;
    const GumboVector& children = ChildrenOf(next);
    for (unsigned i = children.length; i-- > 0;) pending.push_back(Child(children, i));
  }
  return text;
}

bool HasText(const std::string& text) {
  return std::any_of(text.begin(), text.end(), [](unsigned char c) { return c > 0x20; });
}

bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

size_t SkipSpaces(std::string_view text, size_t at) {
  while (at < text.size() && IsSpace(text[at])) ++at;
  return at;
}

// The length of word at text[at] (compared without regard to ASCII case), or 0.
size_t WordAt(std::string_view text, size_t at, std::string_view word) {
  if (text.size() - std::min(at, text.size()) < word.size()) return 0;
  for (size_t i = 0; i < word.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(text[at + i])) != word[i]) return 0;
  return word.size();
}

// A click handler that cancels the click the usual ways: "return false" or "preventDefault(".
bool LooksCancelling(std::string_view handler) {
  for (size_t at = handler.find("return"); at != std::string_view::npos;
       at = handler.find("return", at + 1)) {
    const size_t word = SkipSpaces(handler, at + 6);
    if (word > at + 6 && handler.substr(word).starts_with("false")) return true;
  }
  for (size_t at = handler.find("preventDefault"); at != std::string_view::npos;
       at = handler.find("preventDefault", at + 1)) {
    const size_t paren = SkipSpaces(handler, at + 14);
    if (paren < handler.size() && handler[paren] == '(') return true;
  }
  return false;
}

// window.open('...') or window.open("...") with a literal address on one line; line counts from
// firstLine. One pass over the script.
void FindWindowOpen(std::string_view script, unsigned firstLine, const std::string& element,
                    const std::string& attribute, std::vector<TLinkRef>& links) {
  unsigned line = firstLine;
  size_t counted = 0;  // newlines before here are in line
  for (size_t at = script.find("window"); at != std::string_view::npos;
       at = script.find("window", at + 1)) {
    size_t next = SkipSpaces(script, at + 6);
    if (next >= script.size() || script[next] != '.') continue;
    next = SkipSpaces(script, next + 1);
    if (!script.substr(next).starts_with("open")) continue;
    next = SkipSpaces(script, next + 4);
    if (next >= script.size() || script[next] != '(') continue;
    next = SkipSpaces(script, next + 1);
    if (next >= script.size() || (script[next] != '\'' && script[next] != '"')) continue;
    const size_t close = script.find_first_of(script[next] == '"' ? "\"\n" : "'\n", next + 1);
    if (close == std::string_view::npos || script[close] == '\n') continue;
    line += static_cast<unsigned>(std::count(script.begin() + counted, script.begin() + at, '\n'));
    counted = at;
    TLinkRef link;
    link.Kind = TLinkKind::WindowOpen;
    link.Element = element;
    link.Attribute = attribute;
    link.Line = line;
    link.Address = Utf8ToUtf16(script.substr(next + 1, close - next - 1));
    links.push_back(std::move(link));
  }
}

// The address of a refresh's content: "5; url=page.html", "0;URL='page.html'".
std::optional<std::string> RefreshAddress(std::string_view content) {
  size_t at = SkipSpaces(content, 0);
  while (at < content.size() &&
         (std::isdigit(static_cast<unsigned char>(content[at])) || content[at] == '.'))
    ++at;
  at = SkipSpaces(content, at);
  if (at < content.size() && (content[at] == ';' || content[at] == ',')) ++at;
  at = SkipSpaces(content, at);
  if (const size_t url = WordAt(content, at, "url")) {
    const size_t equals = SkipSpaces(content, at + url);
    if (equals < content.size() && content[equals] == '=') at = SkipSpaces(content, equals + 1);
  }
  size_t end = content.size();
  while (end > at && IsSpace(content[end - 1])) --end;
  std::string_view address = content.substr(at, end - at);
  if (address.size() >= 2 && (address[0] == '\'' || address[0] == '"') &&
      address.back() == address[0])
    address = address.substr(1, address.size() - 2);
  if (address.empty()) return std::nullopt;
  return std::string(address);
}

// Percent-encodes a form field the way a submission does (spaces as "+").
TString FormEncoded(const std::string& text) {
  std::string out;
  static constexpr char kHex[] = "0123456789ABCDEF";
  for (unsigned char c : text) {
    if (std::isalnum(c) || c == '*' || c == '-' || c == '.' || c == '_') {
      out += static_cast<char>(c);
    } else if (c == ' ') {
      out += '+';
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return Utf8ToUtf16(out);
}

// The addresses of a srcset: candidates separated by commas, each an address and descriptors
// ("small.png 1x, large.png 2x"); an address may itself hold commas, but not end in one.
std::vector<std::string> SrcsetAddresses(std::string_view srcset) {
  std::vector<std::string> addresses;
  size_t at = 0;
  while (at < srcset.size()) {
    while (at < srcset.size() && (IsSpace(srcset[at]) || srcset[at] == ',')) ++at;
    const size_t begin = at;
    while (at < srcset.size() && !IsSpace(srcset[at])) ++at;
    std::string_view address = srcset.substr(begin, at - begin);
    const bool endsCandidate = address.ends_with(',');
    while (address.ends_with(',')) address.remove_suffix(1);
    if (!address.empty()) addresses.emplace_back(address);
    if (endsCandidate) continue;
    int parentheses = 0;  // descriptors up to the next comma outside parentheses
    for (; at < srcset.size() && (srcset[at] != ',' || parentheses > 0); ++at)
      parentheses += srcset[at] == '(' ? 1 : srcset[at] == ')' ? -1 : 0;
  }
  return addresses;
}

// The words of an attribute such as rel, lower-cased.
std::vector<std::string> Words(std::string_view text) {
  std::vector<std::string> words;
  size_t at = 0;
  while ((at = SkipSpaces(text, at)) < text.size()) {
    size_t end = at;
    while (end < text.size() && !IsSpace(text[end])) ++end;
    words.push_back(Lower(std::string(text.substr(at, end - at))));
    at = end;
  }
  return words;
}

bool Contains(const std::vector<std::string>& words, std::string_view word) {
  return std::find(words.begin(), words.end(), word) != words.end();
}

std::string Trimmed(std::string_view text) {
  const size_t begin = SkipSpaces(text, 0);
  size_t end = text.size();
  while (end > begin && IsSpace(text[end - 1])) --end;
  return std::string(text.substr(begin, end - begin));
}

bool IsJavaScriptType(const std::string& type) {
  static const char* const kTypes[] = {"application/ecmascript",
                                       "application/javascript",
                                       "application/x-ecmascript",
                                       "application/x-javascript",
                                       "text/ecmascript",
                                       "text/javascript",
                                       "text/javascript1.0",
                                       "text/javascript1.1",
                                       "text/javascript1.2",
                                       "text/javascript1.3",
                                       "text/javascript1.4",
                                       "text/javascript1.5",
                                       "text/jscript",
                                       "text/livescript",
                                       "text/x-ecmascript",
                                       "text/x-javascript"};
  return std::any_of(std::begin(kTypes), std::end(kTypes),
                     [&](const char* known) { return type == known; });
}

// A script that the engine runs (and so loads): a classic script of a JavaScript type, or a
// module. A data block ("text/plain", "importmap", ...) loads nothing, nor does a nomodule
// script, which an engine that knows modules leaves to older ones.
bool RunsAsScript(const GumboElement& element) {
  const GumboAttribute* type = gumbo_get_attribute(&element.attributes, "type");
  const std::string written = type ? Lower(Trimmed(type->value)) : std::string();
  if (written == "module") return true;
  if (gumbo_get_attribute(&element.attributes, "nomodule") != nullptr) return false;
  if (!written.empty()) return IsJavaScriptType(written);
  const GumboAttribute* language = gumbo_get_attribute(&element.attributes, "language");
  if (type == nullptr && language != nullptr && !std::string_view(language->value).empty())
    return IsJavaScriptType("text/" + Lower(language->value));
  return true;
}

// What a <link> loads with the page: style sheets (alternate ones too), the icon, what it asks
// to preload as a kind the engine knows, prefetches and module preloads. The other kinds (next,
// prev, alternate, canonical, manifest, help, ...) and rev links name a place and load nothing.
bool LinkLoads(const std::vector<std::string>& rel, const GumboElement& element) {
  if (Contains(rel, "stylesheet") || Contains(rel, "icon") || Contains(rel, "modulepreload") ||
      Contains(rel, "prefetch"))
    return true;
  if (!Contains(rel, "preload")) return false;
  const GumboAttribute* as = gumbo_get_attribute(&element.attributes, "as");
  if (as == nullptr) return false;
  const std::string kind = Lower(Trimmed(as->value));
  return kind == "fetch" || kind == "font" || kind == "image" || kind == "script" ||
         kind == "style" || kind == "track";
}

// An object's or embed's content that the engine shows as an image; any other (a page, an SVG
// document, a text) is shown in a frame of its own, a navigation that the shell decides on.
bool ShowsAsImage(const GumboElement& element, std::string_view address) {
  const GumboAttribute* type = gumbo_get_attribute(&element.attributes, "type");
  std::string mime = type ? Lower(Trimmed(type->value)) : std::string();
  if (const size_t semicolon = mime.find(';'); semicolon != std::string::npos)
    mime = Trimmed(mime.substr(0, semicolon));
  if (!mime.empty())
    return (mime.starts_with("image/") && mime != "image/svg+xml") || mime == "application/pdf" ||
           mime == "application/x-shockwave-flash";
  std::string path(address.substr(0, address.find_first_of("?#")));
  const size_t dot = path.rfind('.');
  if (dot == std::string::npos || path.find('/', dot) != std::string::npos) return false;
  const std::string extension = Lower(path.substr(dot + 1));
  for (const char* image : {"png", "jpg", "jpeg", "jpe", "jfif", "pjpeg", "pjp", "gif", "webp",
                            "bmp", "ico", "cur", "avif", "apng", "xbm"})
    if (extension == image) return true;
  // Plug-in content (a PDF, Flash) stays a resource: it is loaded, if at all, not navigated to.
  return extension == "pdf" || extension == "swf";
}

// An iframe's srcdoc: a page of its own in an attribute, whose addresses resolve against the
// page around it.
struct TSrcdoc {
  std::string Html;
  unsigned Line;  // of the attribute
};

size_t FindNoCase(std::string_view text, std::string_view word, size_t from) {
  for (size_t at = text.find('<', from); at != std::string_view::npos; at = text.find('<', at + 1))
    if (WordAt(text, at, word)) return at;
  return std::string_view::npos;
}

// The page as the engine's tokenizer sees it with scripts on: what a noscript element holds is
// text up to its end tag, which the HTML parser (one without scripts) would take for elements;
// here it becomes spaces (line breaks kept, so lines stay where they were). Comments and the
// text of script, style and the other raw text elements are passed over as the tokenizer does.
// Gives html itself when it holds no noscript, else a copy in keep.
std::string_view WithoutNoscript(std::string_view html, std::string& keep) {
  if (FindNoCase(html, "<noscript", 0) == std::string_view::npos) return html;
  keep.assign(html);
  std::string& out = keep;
  static const char* const kRawText[] = {"script", "style",  "textarea", "title",
                                         "xmp",    "iframe", "noembed",  "noframes"};
  size_t at = 0;
  while ((at = html.find('<', at)) != std::string_view::npos) {
    if (html.substr(at).starts_with("<!--")) {
      const size_t end = html.find("-->", at + 4);
      if (end == std::string_view::npos) break;
      at = end + 3;
      continue;
    }
    size_t name = at + 1;
    size_t nameEnd = name;
    while (nameEnd < html.size() && std::isalpha(static_cast<unsigned char>(html[nameEnd])))
      ++nameEnd;
    const std::string tag = Lower(std::string(html.substr(name, nameEnd - name)));
    const bool ended = nameEnd >= html.size() || IsSpace(html[nameEnd]) || html[nameEnd] == '>' ||
                       html[nameEnd] == '/';
    const size_t close = html.find('>', nameEnd);
    if (close == std::string_view::npos) break;
    at = close + 1;
    if (!ended) continue;
    if (tag == "noscript") {
      const size_t end = FindNoCase(html, "</noscript", at);
      const size_t stop = end == std::string_view::npos ? html.size() : end;
      for (size_t i = at; i < stop; ++i)
        if (out[i] != '\n') out[i] = ' ';
      at = stop;
      continue;
    }
    if (std::find(std::begin(kRawText), std::end(kRawText), tag) != std::end(kRawText)) {
      const size_t end = FindNoCase(html, "</" + tag, at);
      at = end == std::string_view::npos ? html.size() : end;
    }
  }
  return out;
}

// The tree points into the text it was made from: keep holds it as long as the tree is used.
const GumboOutput* Parse(const GumboOptions& options, std::string_view html, std::string& keep) {
  const std::string_view page = WithoutNoscript(html, keep);
  return gumbo_parse_with_options(&options, page.data(), page.size());
}

class TScanner {
 public:
  TScanner(TPageScan& scan, std::vector<TSrcdoc>& srcdocs) : scan_(scan), srcdocs_(srcdocs) {}

  // Every element in document order, without recursion: a page may nest without end.
  void Visit(const GumboNode* root) {
    struct TOpen {
      const GumboNode* Node;
      unsigned Next;  // the next child to visit
    };
    std::vector<TOpen> open;
    std::vector<const GumboNode*> forms;
    auto enter = [&](const GumboNode* node) {
      if (node->type != GUMBO_NODE_ELEMENT) return;
      // The engine runs scripts: what a noscript holds is text to it, never shown or loaded.
      if (node->v.element.tag == GUMBO_TAG_NOSCRIPT) return;
      Element(node, forms);
      if (node->v.element.tag == GUMBO_TAG_FORM) forms.push_back(node);
      if (IsMedia(node)) ++media_;
      open.push_back({node, 0});
    };
    enter(root);
    while (!open.empty()) {
      TOpen& top = open.back();
      const GumboVector& children = top.Node->v.element.children;
      if (top.Next < children.length) {
        enter(Child(children, top.Next++));
        continue;
      }
      if (top.Node->v.element.tag == GUMBO_TAG_FORM) {
        forms.pop_back();
        formLink_ = static_cast<size_t>(-1);
      }
      if (IsMedia(top.Node)) --media_;
      open.pop_back();
    }
  }

 private:
  static bool IsMedia(const GumboNode* node) {
    return node->v.element.tag_namespace == GUMBO_NAMESPACE_HTML &&
           (node->v.element.tag == GUMBO_TAG_VIDEO || node->v.element.tag == GUMBO_TAG_AUDIO);
  }

  void Add(TLinkKind kind, const GumboElement& element, const char* name, const char* value,
           unsigned line) {
    TLinkRef link;
    link.Kind = kind;
    link.Element = Lower(gumbo_normalized_tagname(element.tag));
    if (element.tag == GUMBO_TAG_UNKNOWN) link.Element = "element";
    link.Attribute = name;
    link.Line = line;
    link.Address = Utf8ToUtf16(value);
    if (const GumboAttribute* target = Attribute(element, "target"))
      link.Target = Lower(target->value);
    if (const GumboAttribute* onclick = Attribute(element, "onclick"))
      link.CancelsClick = LooksCancelling(onclick->value);
    scan_.Links.push_back(std::move(link));
  }

  // The url() and @import addresses of style text (a style attribute or a style element).
  void AddCss(const GumboElement& element, const char* attribute, std::string_view css,
              unsigned line) {
    for (const TCssRef& ref : ScanCss(css, line)) {
      Add(TLinkKind::Resource, element, attribute, ref.Address.c_str(), ref.Line);
      scan_.Links.back().StyleSheet = ref.Import;
      scan_.Links.back().Candidate = ref.Candidate;
    }
  }

  void AddSrcset(const GumboElement& element) {
    if (const GumboAttribute* srcset = Attribute(element, "srcset"))
      for (const std::string& address : SrcsetAddresses(srcset->value)) {
        Add(TLinkKind::Resource, element, "srcset", address.c_str(), LineOf(*srcset));
        scan_.Links.back().Candidate = true;
      }
  }

  void AddIf(TLinkKind kind, const GumboElement& element, const char* name) {
    if (const GumboAttribute* attribute = Attribute(element, name))
      Add(kind, element, name, attribute->value, LineOf(*attribute));
  }

  void FormField(const GumboElement& element, const GumboNode* node) {
    if (formLink_ == static_cast<size_t>(-1)) return;
    const GumboAttribute* name = Attribute(element, "name");
    if (name == nullptr || Attribute(element, "disabled") != nullptr) return;
    std::string value;
    if (element.tag == GUMBO_TAG_INPUT) {
      const GumboAttribute* type = Attribute(element, "type");
      const std::string kind = type ? Lower(type->value) : "text";
      if (kind == "submit" || kind == "button" || kind == "reset" || kind == "image" ||
          kind == "file")
        return;
      if ((kind == "checkbox" || kind == "radio") && Attribute(element, "checked") == nullptr)
        return;
      if (const GumboAttribute* v = Attribute(element, "value"))
        value = v->value;
      else if (kind == "checkbox" || kind == "radio")
        value = "on";
    } else if (element.tag == GUMBO_TAG_TEXTAREA) {
      value = TextOf(node);
    } else if (element.tag != GUMBO_TAG_SELECT) {
      return;
    }
    TString& query = scan_.Links[formLink_].FormQuery;
    if (!query.empty()) query += u'&';
    query += FormEncoded(name->value) + u"=" + FormEncoded(value);
  }

  void Element(const GumboNode* node, const std::vector<const GumboNode*>& forms) {
    const GumboElement& element = node->v.element;
    if (const GumboAttribute* id = Attribute(element, "id")) scan_.Anchors.insert(id->value);
    for (unsigned i = 0; i < element.attributes.length; ++i) {
      const auto* attribute = static_cast<const GumboAttribute*>(element.attributes.data[i]);
      if (std::strncmp(attribute->name, "on", 2) == 0)
        FindWindowOpen(attribute->value, LineOf(*attribute),
                       Lower(gumbo_normalized_tagname(element.tag)), attribute->name, scan_.Links);
    }
    if (const GumboAttribute* style = Attribute(element, "style"))
      AddCss(element, "style", style->value, LineOf(*style));
    if (element.tag_namespace == GUMBO_NAMESPACE_SVG) {
      SvgElement(node);
      return;
    }
    switch (element.tag) {
      case GUMBO_TAG_A:
        if (const GumboAttribute* name = Attribute(element, "name"))
          scan_.Anchors.insert(name->value);
        AddIf(TLinkKind::Anchor, element, "href");
        break;
      case GUMBO_TAG_AREA:
        AddIf(TLinkKind::Anchor, element, "href");
        break;
      case GUMBO_TAG_IFRAME:
      case GUMBO_TAG_FRAME:
        if (const GumboAttribute* name = Attribute(element, "name"))
          scan_.FrameNames.insert(Lower(name->value));
        // An iframe shows its srcdoc, when it has one, instead of what src names.
        if (const GumboAttribute* srcdoc = Attribute(element, "srcdoc");
            srcdoc && element.tag == GUMBO_TAG_IFRAME) {
          srcdocs_.push_back({srcdoc->value, LineOf(*srcdoc)});
        } else {
          AddIf(TLinkKind::Frame, element, "src");
        }
        break;
      case GUMBO_TAG_FORM: {
        // A form without an action submits to its own page.
        const GumboAttribute* action = Attribute(element, "action");
        Add(TLinkKind::Form, element, "action", action ? action->value : "",
            action ? LineOf(*action) : element.start_pos.line);
        const GumboAttribute* method = Attribute(element, "method");
        scan_.Links.back().FormGet = method == nullptr || Lower(method->value) != "post";
        formLink_ = scan_.Links.size() - 1;
        break;
      }
      case GUMBO_TAG_INPUT:
        if (const GumboAttribute* type = Attribute(element, "type");
            type && Lower(type->value) == "image")
          AddIf(TLinkKind::Resource, element, "src");
        [[fallthrough]];
      case GUMBO_TAG_TEXTAREA:
      case GUMBO_TAG_SELECT:
        if (!forms.empty()) FormField(element, node);
        break;
      case GUMBO_TAG_META: {
        const GumboAttribute* equiv = Attribute(element, "http-equiv");
        const GumboAttribute* content = Attribute(element, "content");
        if (equiv && content && Lower(equiv->value) == "refresh") {
          if (const auto address = RefreshAddress(content->value)) {
            Add(TLinkKind::Refresh, element, "content", address->c_str(), LineOf(*content));
          }
        }
        break;
      }
      case GUMBO_TAG_BASE:
        if (const GumboAttribute* href = Attribute(element, "href"); href && !baseSeen_) {
          scan_.BaseHref = Utf8ToUtf16(href->value);
          baseSeen_ = true;
        }
        break;
      case GUMBO_TAG_TITLE:
        if (!titleSeen_) {
          titleSeen_ = true;
          scan_.HasTitle = HasText(TextOf(node));
        }
        break;
      case GUMBO_TAG_SCRIPT:
        if (!RunsAsScript(element)) break;
        if (Attribute(element, "src") != nullptr) {
          AddIf(TLinkKind::Resource, element, "src");
        } else if (element.children.length > 0) {
          const auto* text = static_cast<const GumboNode*>(element.children.data[0]);
          if (text->type == GUMBO_NODE_TEXT || text->type == GUMBO_NODE_WHITESPACE ||
              text->type == GUMBO_NODE_CDATA)
            FindWindowOpen(text->v.text.text, text->v.text.start_pos.line, "script", "text",
                           scan_.Links);
        }
        break;
      case GUMBO_TAG_BODY:
      case GUMBO_TAG_TABLE:
      case GUMBO_TAG_TR:
      case GUMBO_TAG_TD:
      case GUMBO_TAG_TH:
        AddIf(TLinkKind::Resource, element, "background");
        break;
      case GUMBO_TAG_STYLE:
        if (element.children.length > 0) {
          const GumboNode* text = Child(element.children, 0);
          if (text->type == GUMBO_NODE_TEXT || text->type == GUMBO_NODE_WHITESPACE)
            AddCss(element, "text", text->v.text.text, text->v.text.start_pos.line);
        }
        break;
      case GUMBO_TAG_IMG:
        AddIf(TLinkKind::Resource, element, "src");
        AddSrcset(element);
        break;
      case GUMBO_TAG_SOURCE:
        if (media_ > 0) {
          if (const GumboAttribute* src = Attribute(element, "src")) {
            Add(TLinkKind::Resource, element, "src", src->value, LineOf(*src));
            scan_.Links.back().Media = true;
          }
        } else {
          // A picture's source: one of the candidates the engine picks among.
          const size_t first = scan_.Links.size();
          AddSrcset(element);
          for (size_t i = first; i < scan_.Links.size(); ++i) scan_.Links[i].Candidate = true;
        }
        break;
      case GUMBO_TAG_VIDEO:
      case GUMBO_TAG_AUDIO:
        if (Attribute(element, "src") != nullptr) {
          AddIf(TLinkKind::Resource, element, "src");
          scan_.Links.back().Media = true;
        }
        if (element.tag == GUMBO_TAG_VIDEO) AddIf(TLinkKind::Resource, element, "poster");
        break;
      case GUMBO_TAG_TRACK:
        AddIf(TLinkKind::Resource, element, "src");
        break;
      case GUMBO_TAG_EMBED:
      case GUMBO_TAG_OBJECT: {
        const char* name = element.tag == GUMBO_TAG_EMBED ? "src" : "data";
        if (const GumboAttribute* address = Attribute(element, name))
          Add(ShowsAsImage(element, address->value) ? TLinkKind::Resource : TLinkKind::Frame,
              element, name, address->value, LineOf(*address));
        break;
      }
      case GUMBO_TAG_LINK: {
        const GumboAttribute* rel = Attribute(element, "rel");
        const GumboAttribute* href = Attribute(element, "href");
        if (rel == nullptr || href == nullptr) break;
        const std::vector<std::string> kinds = Words(rel->value);
        if (!LinkLoads(kinds, element)) break;
        AddIf(TLinkKind::Resource, element, "href");
        scan_.Links.back().StyleSheet = Contains(kinds, "stylesheet");
        break;
      }
      default:
        break;
    }
  }

  // SVG's image, use, feImage and script load what their href (or xlink:href) names; its style
  // elements are style sheets as HTML's are.
  void SvgElement(const GumboNode* node) {
    const GumboElement& element = node->v.element;
    GumboStringPiece name = element.original_tag;
    if (name.length == 0) return;  // an element the parser made
    gumbo_tag_from_original_text(&name);
    const std::string tag = Lower(std::string(name.data, name.length));
    if (tag == "style") {
      if (element.children.length > 0)
        AddCss(element, "text", TextOf(node), element.start_pos.line);
      return;
    }
    if (tag != "image" && tag != "use" && tag != "feimage" && tag != "script") return;
    if (tag == "script" && !RunsAsScript(element)) return;
    const GumboAttribute* href = Attribute(element, "href");
    if (href == nullptr) return;
    const bool xlink = href->attr_namespace == GUMBO_ATTR_NAMESPACE_XLINK;
    TLinkRef link;
    link.Kind = TLinkKind::Resource;
    link.Element = tag == "feimage" ? "feImage" : tag;
    link.Attribute = xlink ? "xlink:href" : "href";
    link.Line = LineOf(*href);
    link.Address = Utf8ToUtf16(href->value);
    scan_.Links.push_back(std::move(link));
  }

  TPageScan& scan_;
  std::vector<TSrcdoc>& srcdocs_;
  size_t media_ = 0;  // open video and audio elements
  size_t formLink_ = static_cast<size_t>(-1);
  bool baseSeen_ = false;
  bool titleSeen_ = false;
};

// The parser's memory for one page, given out in blocks and let go of all at once: the parser
// makes and drops many small pieces, and the page's tree lives only as long as the scan. The
// blocks grow with the page (a small page takes one, a large one few), and each thread keeps
// them from page to page, up to a few MiB: pages come by the thousand, and memory taken from the
// system anew for each of them costs more than its parse. What is not given out is poisoned for
// AddressSanitizer, so that a read past a piece, or into a page that is over, is still caught.
class TArena {
 public:
  TArena() = default;
  TArena(const TArena&) = delete;
  TArena& operator=(const TArena&) = delete;
  ~TArena() {
    for (const TBlock& block : blocks_) ASAN_UNPOISON_MEMORY_REGION(block.Memory.get(), block.Size);
  }

  static void* Allocate(void* arena, size_t size) {
    return static_cast<TArena*>(arena)->Take(size);
  }
  static void Free(void* /*arena*/, void* /*memory*/) {}

  // Lets go of everything given out, and keeps blocks for the next page.
  void Clear() {
    for (size_t i = 0; i < used_; ++i) {
      const size_t given = i + 1 == used_ ? blocks_[i].Size - left_ : blocks_[i].Size;
      ASAN_POISON_MEMORY_REGION(blocks_[i].Memory.get(), given);
    }
    size_t kept = 0;
    for (const TBlock& block : blocks_) kept += block.Size;
    while (kept > kMostKept) {
      kept -= blocks_.back().Size;
      ASAN_UNPOISON_MEMORY_REGION(blocks_.back().Memory.get(), blocks_.back().Size);
      blocks_.pop_back();
    }
    used_ = 0;
    next_ = nullptr;
    left_ = 0;
  }

 private:
  struct TBlock {
    std::unique_ptr<std::max_align_t[]> Memory;
    size_t Size;
  };

  void* Take(size_t size) {
    size = (size + alignof(std::max_align_t) - 1) & ~(alignof(std::max_align_t) - 1);
    if (size > left_) {
      if (used_ == blocks_.size() || blocks_[used_].Size < size) {
        const size_t block = std::max(size, std::min(kFirstBlock << blocks_.size(), kLargestBlock));
        blocks_.insert(
            blocks_.begin() + static_cast<std::ptrdiff_t>(used_),
            {std::make_unique_for_overwrite<std::max_align_t[]>(block / sizeof(std::max_align_t)),
             block});
        ASAN_POISON_MEMORY_REGION(blocks_[used_].Memory.get(), block);
      }
      next_ = reinterpret_cast<char*>(blocks_[used_].Memory.get());
      left_ = blocks_[used_].Size;
      ++used_;
    }
    void* memory = next_;
    ASAN_UNPOISON_MEMORY_REGION(memory, size);
    next_ += size;
    left_ -= size;
    return memory;
  }

  static constexpr size_t kFirstBlock = size_t{64} << 10;
  static constexpr size_t kLargestBlock = size_t{1} << 20;
  static constexpr size_t kMostKept = size_t{4} << 20;
  std::vector<TBlock> blocks_;
  size_t used_ = 0;  // blocks_[used_ - 1] is the one given out from
  char* next_ = nullptr;
  size_t left_ = 0;
};

}  // namespace

TPageScan ScanPage(std::string_view html) {
  TPageScan scan;
  scan.Shape = MeasurePageShape(html);
  if (!ParserCanRead(scan.Shape)) {
    scan.Parsed = false;
    return scan;
  }
  thread_local TArena arena;
  // The arena lets go of the tree when the scan is over, however it ends.
  const std::unique_ptr<TArena, void (*)(TArena*)> clear(&arena,
                                                         [](TArena* used) { used->Clear(); });
  GumboOptions options = kGumboDefaultOptions;
  options.allocator = &TArena::Allocate;
  options.deallocator = &TArena::Free;
  options.userdata = &arena;
  options.max_errors = 0;  // the page's HTML errors are none of the check's business
  std::string keep;
  const GumboOutput* output = Parse(options, html, keep);
  std::vector<TSrcdoc> srcdocs;
  TScanner(scan, srcdocs).Visit(output->root);
  // The srcdoc pages, and theirs, each as the parser can read it, no deeper than a few levels
  // (each is an attribute of the one around it, its quotes written as references once more).
  constexpr int kMaxSrcdocDepth = 8;
  for (int depth = 0; depth < kMaxSrcdocDepth && !srcdocs.empty(); ++depth) {
    std::vector<TSrcdoc> inner;
    for (const TSrcdoc& srcdoc : srcdocs) {
      if (!ParserCanRead(MeasurePageShape(srcdoc.Html))) continue;
      TPageScan part;
      std::string keepPart;
      const GumboOutput* parsed = Parse(options, srcdoc.Html, keepPart);
      std::vector<TSrcdoc> nested;
      TScanner(part, nested).Visit(parsed->root);
      // Lines count from the attribute's; a srcdoc's own base, title and sections are its own.
      for (TLinkRef& link : part.Links) {
        link.Line += srcdoc.Line - 1;
        scan.Links.push_back(std::move(link));
      }
      scan.FrameNames.insert(part.FrameNames.begin(), part.FrameNames.end());
      for (TSrcdoc& next : nested) {
        next.Line += srcdoc.Line - 1;
        inner.push_back(std::move(next));
      }
    }
    srcdocs = std::move(inner);
  }
  return scan;
}

}  // namespace shell::check
