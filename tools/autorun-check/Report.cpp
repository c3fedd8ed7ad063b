#include "tools/autorun-check/Report.h"

#include <algorithm>

namespace shell::check {

namespace {

std::string Plural(size_t count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

// One line of text: the line breaks of a message box's text become spaces.
std::string OneLine(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\n' || c == '\r') {
      if (!out.empty() && out.back() != ' ') out += ' ';
    } else {
      out += c;
    }
  }
  return out;
}

const char* SeverityName(TSeverity severity) {
  return severity == TSeverity::Error ? "error" : "warning";
}

void WriteFindings(const std::vector<TFinding>& findings, const char* indent, std::ostream& out) {
  for (const auto& finding : findings)
    out << indent << SeverityName(finding.Severity) << ": " << OneLine(finding.Message) << " ["
        << finding.Kind << "]\n";
}

// A JSON string: quotes, backslashes and control characters escaped; UTF-8 passes through.
void JsonString(const std::string& text, std::ostream& out) {
  static constexpr char kHex[] = "0123456789abcdef";
  out << '"';
  for (unsigned char c : text) {
    switch (c) {
      case '"':
        out << "\\\"";
        break;
      case '\\':
        out << "\\\\";
        break;
      case '\n':
        out << "\\n";
        break;
      case '\r':
        out << "\\r";
        break;
      case '\t':
        out << "\\t";
        break;
      default:
        if (c < 0x20)
          out << "\\u00" << kHex[c >> 4] << kHex[c & 15];
        else
          out << static_cast<char>(c);
    }
  }
  out << '"';
}

void JsonFindings(const std::vector<TFinding>& findings, std::ostream& out) {
  out << '[';
  for (size_t i = 0; i < findings.size(); ++i) {
    out << (i ? "," : "") << "{\"severity\":\"" << SeverityName(findings[i].Severity)
        << "\",\"kind\":";
    JsonString(findings[i].Kind, out);
    out << ",\"message\":";
    JsonString(findings[i].Message, out);
    out << '}';
  }
  out << ']';
}

}  // namespace

std::string SummaryLine(const TCheckResult& result) {
  const size_t pages = std::count_if(result.Pages.begin(), result.Pages.end(),
                                     [](const TPageResult& page) { return !page.StyleSheet; });
  return Plural(pages, "page", "pages") + ", " + Plural(result.LinkCount, "link", "links") + ": " +
         Plural(result.Errors, "error", "errors") + ", " +
         Plural(result.Warnings, "warning", "warnings");
}

void WriteText(const TCheckResult& result, std::ostream& out) {
  if (!result.Findings.empty()) {
    out << result.Folder << "\n";
    WriteFindings(result.Findings, "  ", out);
  }
  for (const auto& page : result.Pages) {
    out << page.Page << "\n";
    WriteFindings(page.Findings, "  ", out);
    for (const auto& link : page.Links) {
      out << "  " << link.Line << ": " << link.Element << " " << link.Attribute;
      if (link.ByPattern)
        out << ": window.open('" << link.Address << "') (found by a pattern)";
      else
        out << "=\"" << link.Address << "\"";
      out << ": " << link.Action << "\n";
      WriteFindings(link.Findings, "    ", out);
    }
  }
  out << SummaryLine(result) << "\n";
}

void WriteJson(const TCheckResult& result, std::ostream& out) {
  out << "{\"folder\":";
  JsonString(result.Folder, out);
  out << ",\n\"findings\":";
  JsonFindings(result.Findings, out);
  out << ",\n\"pages\":[";
  for (size_t p = 0; p < result.Pages.size(); ++p) {
    const TPageResult& page = result.Pages[p];
    out << (p ? ",\n" : "\n") << "{\"page\":";
    JsonString(page.Page, out);
    out << ",\"url\":";
    JsonString(page.Url, out);
    out << ",\"findings\":";
    JsonFindings(page.Findings, out);
    out << ",\"links\":[";
    for (size_t l = 0; l < page.Links.size(); ++l) {
      const TLinkResult& link = page.Links[l];
      out << (l ? ",\n" : "\n") << " {\"line\":" << link.Line << ",\"element\":";
      JsonString(link.Element, out);
      out << ",\"attribute\":";
      JsonString(link.Attribute, out);
      out << ",\"address\":";
      JsonString(link.Address, out);
      out << ",\"url\":";
      JsonString(link.Url, out);
      out << ",\"action\":";
      JsonString(link.Action, out);
      out << ",\"byPattern\":" << (link.ByPattern ? "true" : "false") << ",\"findings\":";
      JsonFindings(link.Findings, out);
      out << '}';
    }
    out << "]}";
  }
  out << "],\n\"orphans\":[";
  for (size_t i = 0; i < result.Orphans.size(); ++i) {
    out << (i ? "," : "");
    JsonString(result.Orphans[i], out);
  }
  out << "],\n\"summary\":{\"pages\":" << result.Pages.size() << ",\"links\":" << result.LinkCount
      << ",\"errors\":" << result.Errors << ",\"warnings\":" << result.Warnings << ",\"text\":";
  JsonString(SummaryLine(result), out);
  out << "}}\n";
}

}  // namespace shell::check
