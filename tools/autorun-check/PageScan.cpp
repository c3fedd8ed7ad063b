#include "tools/autorun-check/PageScan.h"

#include <gumbo.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <optional>
#include <regex>

namespace shell::check {

namespace {

const GumboAttribute* Attribute(const GumboElement& element, const char* name) {
  return gumbo_get_attribute(&element.attributes, name);
}

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

std::string TextOf(const GumboNode* node) {
  if (node->type == GUMBO_NODE_TEXT || node->type == GUMBO_NODE_WHITESPACE ||
      node->type == GUMBO_NODE_CDATA)
    return node->v.text.text;
  std::string text;
  if (node->type != GUMBO_NODE_ELEMENT) return text;
  const GumboVector& children = node->v.element.children;
  for (unsigned i = 0; i < children.length; ++i)
    text += TextOf(static_cast<const GumboNode*>(children.data[i]));
  return text;
}

bool HasText(const std::string& text) {
  return std::any_of(text.begin(), text.end(), [](unsigned char c) { return c > 0x20; });
}

// A click handler that cancels the click the usual ways.
bool LooksCancelling(const std::string& handler) {
  static const std::regex pattern(R"(return\s+false|preventDefault\s*\()");
  return std::regex_search(handler, pattern);
}

// window.open('...') or window.open("...") with a literal address; line counts from firstLine.
void FindWindowOpen(const std::string& script, unsigned firstLine, const std::string& element,
                    const std::string& attribute, std::vector<TLinkRef>& links) {
  static const std::regex pattern(R"re(window\s*\.\s*open\s*\(\s*(?:'([^'\n]*)'|"([^"\n]*)"))re");
  for (auto it = std::sregex_iterator(script.begin(), script.end(), pattern);
       it != std::sregex_iterator(); ++it) {
    const auto& match = *it;
    TLinkRef link;
    link.Kind = TLinkKind::WindowOpen;
    link.Element = element;
    link.Attribute = attribute;
    link.Line = firstLine + static_cast<unsigned>(std::count(
                                script.begin(), script.begin() + match.position(0), '\n'));
    link.Address = Utf8ToUtf16(match[1].matched ? match[1].str() : match[2].str());
    links.push_back(std::move(link));
  }
}

// The address of a refresh's content: "5; url=page.html", "0;URL='page.html'".
std::optional<std::string> RefreshAddress(const std::string& content) {
  static const std::regex pattern(R"(^\s*[0-9.]*\s*[;,]?\s*(?:url\s*=\s*)?(['"]?)(.*?)\1\s*$)",
                                  std::regex::icase);
  std::smatch match;
  if (!std::regex_match(content, match, pattern) || match[2].length() == 0) return std::nullopt;
  return match[2].str();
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

class TScanner {
 public:
  explicit TScanner(TPageScan& scan) : scan_(scan) {}

  void Visit(const GumboNode* node, std::vector<const GumboNode*>& forms) {
    if (node->type != GUMBO_NODE_ELEMENT) return;
    const GumboElement& element = node->v.element;
    Element(node, forms);
    const bool isForm = element.tag == GUMBO_TAG_FORM;
    if (isForm) forms.push_back(node);
    for (unsigned i = 0; i < element.children.length; ++i)
      Visit(static_cast<const GumboNode*>(element.children.data[i]), forms);
    if (isForm) {
      forms.pop_back();
      if (formLink_ != static_cast<size_t>(-1)) formLink_ = static_cast<size_t>(-1);
    }
  }

 private:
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

  void AddIf(TLinkKind kind, const GumboElement& element, const char* name) {
    if (const GumboAttribute* attribute = Attribute(element, name))
      Add(kind, element, name, attribute->value, attribute->value_start.line);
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
        FindWindowOpen(attribute->value, attribute->value_start.line,
                       Lower(gumbo_normalized_tagname(element.tag)), attribute->name, scan_.Links);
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
        AddIf(TLinkKind::Frame, element, "src");
        break;
      case GUMBO_TAG_FORM: {
        // A form without an action submits to its own page.
        const GumboAttribute* action = Attribute(element, "action");
        Add(TLinkKind::Form, element, "action", action ? action->value : "",
            action ? action->value_start.line : element.start_pos.line);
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
            Add(TLinkKind::Refresh, element, "content", address->c_str(),
                content->value_start.line);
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
          scan_.HasTitle = HasText(TextOfElement(element));
        }
        break;
      case GUMBO_TAG_SCRIPT:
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
      case GUMBO_TAG_IMG:
      case GUMBO_TAG_SOURCE:
      case GUMBO_TAG_VIDEO:
      case GUMBO_TAG_AUDIO:
      case GUMBO_TAG_EMBED:
      case GUMBO_TAG_TRACK:
        AddIf(TLinkKind::Resource, element, "src");
        break;
      case GUMBO_TAG_LINK:
        AddIf(TLinkKind::Resource, element, "href");
        break;
      case GUMBO_TAG_OBJECT:
        AddIf(TLinkKind::Resource, element, "data");
        break;
      default:
        break;
    }
  }

  static std::string TextOfElement(const GumboElement& element) {
    std::string text;
    for (unsigned i = 0; i < element.children.length; ++i)
      text += TextOf(static_cast<const GumboNode*>(element.children.data[i]));
    return text;
  }

  TPageScan& scan_;
  size_t formLink_ = static_cast<size_t>(-1);
  bool baseSeen_ = false;
  bool titleSeen_ = false;
};

// The parser's memory for one page, given out in blocks and let go of all at once: the parser
// makes and drops many small pieces, and the page's tree lives only as long as the scan.
class TArena {
 public:
  static void* Allocate(void* arena, size_t size) {
    return static_cast<TArena*>(arena)->Take(size);
  }
  static void Free(void* /*arena*/, void* /*memory*/) {}

 private:
  void* Take(size_t size) {
    size = (size + alignof(std::max_align_t) - 1) & ~(alignof(std::max_align_t) - 1);
    if (size > left_) {
      const size_t block = std::max(size, kBlock);
      blocks_.push_back(std::make_unique<std::max_align_t[]>(block / sizeof(std::max_align_t) + 1));
      next_ = reinterpret_cast<char*>(blocks_.back().get());
      left_ = block;
    }
    void* memory = next_;
    next_ += size;
    left_ -= size;
    return memory;
  }

  static constexpr size_t kBlock = 1 << 20;
  std::vector<std::unique_ptr<std::max_align_t[]>> blocks_;
  char* next_ = nullptr;
  size_t left_ = 0;
};

}  // namespace

TPageScan ScanPage(std::string_view html) {
  TPageScan scan;
  TArena arena;
  GumboOptions options = kGumboDefaultOptions;
  options.allocator = &TArena::Allocate;
  options.deallocator = &TArena::Free;
  options.userdata = &arena;
  options.max_errors = 0;  // the page's HTML errors are none of the check's business
  // The arena lets go of the tree.
  const GumboOutput* output = gumbo_parse_with_options(&options, html.data(), html.size());
  TScanner scanner(scan);
  std::vector<const GumboNode*> forms;
  scanner.Visit(output->root, forms);
  return scan;
}

}  // namespace shell::check
