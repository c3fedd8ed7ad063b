/*
 * Turns a TCheckResult into three outputs: grouped text, full text link by link, and a JSON
 * document. The grouped text gathers every finding of the folder, its pages and its links by kind
 * and a normalised target, so that each group stands for one fix. Groups then sorts errors first
 * and larger groups before smaller ones. JSON goes through a small streaming wrapper that passes
 * every string through Readable and flushes after each page and each load list.
 */
#include "tools/autorun-check/Report.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <vector>

#include "sysutils/SysUtils.h"
#include "tools/autorun-check/ChromiumUrl.h"
#include "tools/autorun-check/FindingKinds.h"

namespace shell::check {

namespace {

// Plural(1, "page", "pages") gives "1 page"; a count of 0 or 2 takes the plural, as in "0 pages".
std::string Plural(size_t count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

// One line of text: the line breaks of a message box's text become spaces.
std::string OneLine(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\n' || c == '\r') {
      // A run of breaks yields one space and a leading break yields none, so "a\r\nb" becomes "a
      // b".
      if (!out.empty() && out.back() != ' ') out += ' ';
    } else {
      out += c;
    }
  }
  return out;
}

const char* SeverityName(TSeverity severity) {
  // Every severity other than Error is named a warning.
  return severity == TSeverity::Error ? "error" : "warning";
}

void WriteFindings(const std::vector<TFinding>& findings, const char* indent, std::ostream& out) {
  for (const auto& finding : findings)
    out << indent << SeverityName(finding.Severity) << ": " << OneLine(finding.Message) << " ["
        << finding.Kind << "]\n";
}

// The JSON writer of RapidJSON, streaming: every string through Readable first, so that the
// text is valid UTF-8 whatever bytes a file name holds; the writer escapes what JSON needs.
class TJsonWriter {
 public:
  explicit TJsonWriter(std::ostream& out) : out_(out), writer_(buffer_) {}

  void String(const std::string& text) {
    const std::string readable = Readable(text);
    writer_.String(readable.data(), static_cast<rapidjson::SizeType>(readable.size()));
  }
  void String(std::string_view text) { String(std::string(text)); }
  void Key(const char* key) { writer_.Key(key); }
  void Key(const std::string& key) {
    const std::string readable = Readable(key);
    writer_.Key(readable.data(), static_cast<rapidjson::SizeType>(readable.size()));
  }
  void Field(const char* key, const std::string& text) {
    Key(key);
    String(text);
  }
  void Field(const char* key, size_t number) {
    Key(key);
    writer_.Uint64(number);
  }
  void Field(const char* key, bool flag) {
    Key(key);
    writer_.Bool(flag);
  }
  void StartObject() { writer_.StartObject(); }
  void EndObject() { writer_.EndObject(); }
  void StartArray() { writer_.StartArray(); }
  void EndArray() { writer_.EndArray(); }
  // Hands what was written so far to the stream: the text is never held whole.
  void Flush() {
    // Only the buffer is emptied; the writer keeps its nesting state, so arrays and objects opened
    // before a flush can still be closed after it.
    out_.write(buffer_.GetString(), static_cast<std::streamsize>(buffer_.GetSize()));
    buffer_.Clear();
  }

 private:
  std::ostream& out_;
  // Declared before writer_, which is built on it, so the buffer exists when the writer is
  // constructed.
  rapidjson::StringBuffer buffer_;
  rapidjson::Writer<rapidjson::StringBuffer> writer_;
};

void JsonFinding(TJsonWriter& json, const TFinding& finding, const std::string* path = nullptr) {
  json.StartObject();
  json.Field("severity", std::string(SeverityName(finding.Severity)));
  json.Field("kind", finding.Kind);
  json.Field("message", finding.Message);
  if (path) json.Field("path", *path);
  json.EndObject();
}

void JsonFindings(TJsonWriter& json, const char* key, const std::vector<TFinding>& findings) {
  json.Key(key);
  json.StartArray();
  for (const auto& finding : findings)
    if (finding.Kind != "orphan") JsonFinding(json, finding);  // the orphans have their list
  json.EndArray();
}

void JsonPage(TJsonWriter& json, const TPageResult& page) {
  json.StartObject();
  json.Field("page", page.Page);
  json.Field("url", page.Url);
  json.Field("styleSheet", page.StyleSheet);
  JsonFindings(json, "findings", page.Findings);
  json.Key("links");
  json.StartArray();
  for (const TLinkResult& link : page.Links) {
    json.StartObject();
    // The cast selects the size_t overload, which writes Line as Uint64.
    json.Field("line", static_cast<size_t>(link.Line));
    json.Field("element", link.Element);
    json.Field("attribute", link.Attribute);
    json.Field("address", link.Address);
    json.Field("url", link.Url);
    json.Field("action", link.Action);
    json.Field("byPattern", link.ByPattern);
    json.Field("candidate", link.Candidate);
    JsonFindings(json, "findings", link.Findings);
    json.EndObject();
  }
  json.EndArray();
  json.EndObject();
}

// Where one finding stands.
struct TPlace {
  // Null for a finding of the folder itself.
  const TPageResult* Page;
  const TLinkResult* Link;  // null for a finding of the page or the folder
};

// Findings that one fix mends: the same kind for the same target.
struct TGroup {
  TSeverity Severity;
  std::string Kind;
  std::string Target;
  std::string Message;  // of the first
  // One entry for each finding, in the order Groups meets them: the folder's findings first, then
  // each page's own findings and its links' findings, page by page.
  std::vector<TPlace> Places;
};

// What a fix mends: the address as the shell hears of it (relative to the folder), without a
// fragment unless the fragment is the target (a section, a program); the address as written
// where it is itself the fault; a page's own findings group by kind.
std::string GroupTarget(const TFinding& finding, const TLinkResult* link,
                        const std::string& folderUrl) {
  // Findings without a link have an empty target, so a page's or the folder's findings group by
  // kind alone.
  if (link == nullptr) return std::string();
  // These kinds concern how the address is written, so the address exactly as written is the
  // target.
  if (finding.Kind == "empty-fragment" || finding.Kind == "windows-path" ||
      finding.Kind == "root-relative")
    return link->Address;
  std::string target = link->Url;
  const size_t hash = target.find('#');
  std::string fragment = hash == std::string::npos ? "" : target.substr(hash + 1);
  // The fragment is lowercased only for the ".exe" test; a kept fragment keeps its own case.
  for (char& c : fragment) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (finding.Kind != "missing-anchor" && !fragment.ends_with(".exe"))
    target = target.substr(0, hash);
  if (target.starts_with(folderUrl)) target.erase(0, folderUrl.size());
  return target;
}

std::vector<TGroup> Groups(const TCheckResult& result) {
  std::vector<TGroup> groups;
  std::map<std::pair<std::string, std::string>, size_t> index;
  // The trailing slash makes the strip leave a path with no leading slash, and keeps a sibling
  // folder such as "/dx" from matching "/d".
  const std::string folderUrl = FileUrlOfPath(result.Folder) + "/";
  auto add = [&](const TFinding& finding, const TPageResult* page, const TLinkResult* link) {
    const std::string target = GroupTarget(finding, link, folderUrl);
    // emplace returns the existing entry when the (kind, target) pair has been seen, so a later
    // finding joins the first group, and the group keeps the first finding's severity and message.
    const auto [at, fresh] = index.emplace(std::pair{finding.Kind, target}, groups.size());
    if (fresh) groups.push_back({finding.Severity, finding.Kind, target, finding.Message, {}});
    groups[at->second].Places.push_back({page, link});
  };
  for (const auto& finding : result.Findings) add(finding, nullptr, nullptr);
  for (const auto& page : result.Pages) {
    for (const auto& finding : page.Findings) add(finding, &page, nullptr);
    for (const auto& link : page.Links)
      for (const auto& finding : link.Findings) add(finding, &page, &link);
  }
  // Errors first, then the largest; ties in the order found.
  std::stable_sort(groups.begin(), groups.end(), [](const TGroup& a, const TGroup& b) {
    // When severities differ, a comes first exactly when it is the error.
    if (a.Severity != b.Severity) return a.Severity == TSeverity::Error;
    return a.Places.size() > b.Places.size();
  });
  return groups;
}

size_t PageCount(const TGroup& group) {
  // Counts distinct pages by pointer; folder findings, with a null page, add none.
  std::vector<const TPageResult*> pages;
  for (const auto& place : group.Places)
    if (place.Page && std::find(pages.begin(), pages.end(), place.Page) == pages.end())
      pages.push_back(place.Page);
  return pages.size();
}

// Example: three places on two pages give "3 warnings [missing-anchor] Content/a.html#Intro on 2
// pages".
std::string GroupTitle(const TGroup& group) {
  std::string title = Plural(group.Places.size(), SeverityName(group.Severity),
                             group.Severity == TSeverity::Error ? "errors" : "warnings") +
                      " [" + group.Kind + "]";
  // Page and folder findings have an empty target, and the title omits it.
  if (!group.Target.empty()) title += " " + group.Target;
  const size_t pages = PageCount(group);
  if (pages > 0) title += " on " + Plural(pages, "page", "pages");
  return title;
}

}  // namespace

// Copies ASCII bytes and whole multi-byte sequences unchanged. A byte for which Utf8SequenceLength
// gives 0 becomes "\x" plus two upper-case hex digits, and the scan moves on by that one byte, so
// the next byte may start a valid sequence.
std::string Readable(const std::string& bytes) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  // The output is never shorter than the input, since every byte is either copied or widened to
  // four characters.
  out.reserve(bytes.size());
  for (size_t at = 0; at < bytes.size();) {
    const auto byte = static_cast<unsigned char>(bytes[at]);
    const size_t length = byte < 0x80 ? 1 : Utf8SequenceLength(std::string_view(bytes).substr(at));
    if (length == 0) {
      out += "\\x";
      out += kHex[byte >> 4];
      out += kHex[byte & 15];
      ++at;
      continue;
    }
    out.append(bytes, at, length);
    at += length;
  }
  return out;
}

std::string SummaryLine(const TCheckResult& result) {
  // Style sheets are held among the pages but are not counted as pages.
  const size_t pages = std::count_if(result.Pages.begin(), result.Pages.end(),
                                     [](const TPageResult& page) { return !page.StyleSheet; });
  return Plural(pages, "page", "pages") + ", " + Plural(result.LinkCount, "link", "links") + ": " +
         Plural(result.Errors, "error", "errors") + ", " +
         Plural(result.Warnings, "warning", "warnings");
}

std::string FolderLine(const TCheckResult& result) {
  // TShellFiles::Folder falls through to the bare folder path.
  switch (result.Shell) {
    case TShellFiles::Kit:
      return result.Folder + " (your files with the kit's shell in place, as make-disc puts them " +
             "together; the shell from " + result.Kit + ")";
    case TShellFiles::Missing:
      return result.Folder +
             " (your files alone: no kit was found, so the shell's own places are not checked)";
    case TShellFiles::Folder:
      break;
  }
  return result.Folder;
}

void WriteGroupedText(const TCheckResult& result, std::ostream& out) {
  const std::vector<TGroup> groups = Groups(result);
  out << FolderLine(result) << ": " << SummaryLine(result) << "\n";
  if (groups.empty()) return;
  // The map orders kinds by name and sums the places of every group of each kind.
  std::map<std::string, size_t> kinds;
  for (const auto& group : groups) kinds[group.Kind] += group.Places.size();
  for (const TSeverity severity : {TSeverity::Error, TSeverity::Warning}) {
    std::string line;
    for (const auto& [kind, count] : kinds) {
      const TFindingKind* known = FindFindingKind(kind);
      // A kind missing from the table is listed with the errors.
      if ((known ? known->Severity : TSeverity::Error) != severity) continue;
      line += (line.empty() ? "" : ", ") + kind + " " + std::to_string(count);
    }
    if (!line.empty())
      out << "  " << (severity == TSeverity::Error ? "errors: " : "warnings: ") << line << "\n";
  }
  out << "\nlargest groups (one fix each):\n";
  // At most five groups are listed here; every group follows in full below.
  for (size_t i = 0; i < std::min<size_t>(groups.size(), 5); ++i)
    out << "  " << GroupTitle(groups[i]) << "\n";
  for (const auto& group : groups) {
    out << "\n" << GroupTitle(group) << "\n  " << OneLine(group.Message) << "\n";
    // Places of one page are adjacent, because Groups walks the result page by page, so each page
    // is printed once per group.
    const TPageResult* page = nullptr;
    std::string lines;
    size_t count = 0;
    auto flush = [&] {
      if (page)
        out << "  " << page->Page
            << (lines.empty() ? "" : (count == 1 ? ": line " : ": lines ") + lines) << "\n";
      lines.clear();
      count = 0;
    };
    for (const auto& place : group.Places) {
      if (place.Page != page) {
        flush();
        page = place.Page;
      }
      if (place.Link) {
        lines += (lines.empty() ? "" : ", ") + std::to_string(place.Link->Line);
        ++count;
      }
    }
    // Prints the last page of the group, which no later change of page flushes.
    flush();
  }
  out << "\n" << SummaryLine(result) << "\n";
}

void WriteText(const TCheckResult& result, std::ostream& out) {
  out << FolderLine(result) << "\n";
  WriteFindings(result.Findings, "  ", out);
  for (const auto& page : result.Pages) {
    out << page.Page << "\n";
    WriteFindings(page.Findings, "  ", out);
    for (const auto& link : page.Links) {
      out << "  " << link.Line << ": " << link.Element;
      if (!link.Attribute.empty()) out << " " << link.Attribute;
      // A link found by a pattern is shown as the window.open call it came from.
      if (link.ByPattern)
        out << ": window.open('" << link.Address << "') (found by a pattern)";
      else
        out << (link.Attribute.empty() ? " \"" : "=\"") << link.Address << "\"";
      out << ": " << link.Action << "\n";
      WriteFindings(link.Findings, "    ", out);
    }
  }
  out << SummaryLine(result) << "\n";
}

void WriteJson(const TCheckResult& result, std::ostream& out) {
  TJsonWriter json(out);
  json.StartObject();
  json.Field("schema", static_cast<size_t>(kJsonSchemaVersion));
  json.Field("folder", result.Folder);
  json.Field("shell", std::string(result.Shell == TShellFiles::Folder ? "folder"
                                  : result.Shell == TShellFiles::Kit  ? "kit"
                                                                      : "missing"));
  // The kit is written only when the shell's files came from it.
  if (result.Shell == TShellFiles::Kit) json.Field("kit", result.Kit);
  json.Key("kinds");
  json.StartArray();
  // The whole table of kinds is written every time, whether or not any finding has that kind.
  for (const TFindingKind& kind : FindingKinds()) {
    json.StartObject();
    json.Field("kind", std::string(kind.Name));
    json.Field("severity", std::string(SeverityName(kind.Severity)));
    json.Field("meaning", std::string(kind.Meaning));
    json.EndObject();
  }
  json.EndArray();
  JsonFindings(json, "findings", result.Findings);
  json.Key("orphans");
  json.StartArray();
  for (const std::string& orphan : result.Orphans)
    JsonFinding(json, {TSeverity::Warning, "orphan", orphan + ": no link reaches it"}, &orphan);
  json.EndArray();
  // The same count of pages, style sheets excluded, as in SummaryLine.
  const size_t pages = std::count_if(result.Pages.begin(), result.Pages.end(),
                                     [](const TPageResult& page) { return !page.StyleSheet; });
  json.Key("summary");
  json.StartObject();
  json.Field("pages", pages);
  json.Field("links", result.LinkCount);
  json.Field("errors", result.Errors);
  json.Field("warnings", result.Warnings);
  json.Field("text", SummaryLine(result));
  json.EndObject();
  json.Key("pages");
  json.StartArray();
  for (const TPageResult& page : result.Pages) {
    JsonPage(json, page);
    // Flushing after each page keeps only about one page of JSON in the buffer.
    json.Flush();
  }
  json.EndArray();
  json.Key("loads");
  json.StartObject();
  for (const auto& [from, files] : result.Loads) {
    // Each key goes through Readable, like every string value.
    json.Key(from);
    json.StartArray();
    for (const std::string& file : files) json.String(file);
    json.EndArray();
    json.Flush();
  }
  json.EndObject();
  json.EndObject();
  json.Flush();
  // Closes the JSON document with a newline.
  out << "\n";
}

}  // namespace shell::check
