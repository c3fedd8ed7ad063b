#include "tools/autorun-check/Report.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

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

QString Q(const std::string& text) {
  return QString::fromStdString(text);
}

QJsonArray JsonFindings(const std::vector<TFinding>& findings) {
  QJsonArray array;
  for (const auto& finding : findings)
    array.append(QJsonObject{{"severity", SeverityName(finding.Severity)},
                             {"kind", Q(finding.Kind)},
                             {"message", Q(finding.Message)}});
  return array;
}

}  // namespace

std::string SummaryLine(const TCheckResult& result) {
  return Plural(result.Pages.size(), "page", "pages") + ", " +
         Plural(result.LinkCount, "link", "links") + ": " +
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
  QJsonArray pages;
  for (const auto& page : result.Pages) {
    QJsonArray links;
    for (const auto& link : page.Links)
      links.append(QJsonObject{{"line", static_cast<int>(link.Line)},
                               {"element", Q(link.Element)},
                               {"attribute", Q(link.Attribute)},
                               {"address", Q(link.Address)},
                               {"url", Q(link.Url)},
                               {"action", Q(link.Action)},
                               {"byPattern", link.ByPattern},
                               {"findings", JsonFindings(link.Findings)}});
    pages.append(QJsonObject{{"page", Q(page.Page)},
                             {"url", Q(page.Url)},
                             {"findings", JsonFindings(page.Findings)},
                             {"links", links}});
  }
  QJsonArray orphans;
  for (const auto& orphan : result.Orphans) orphans.append(Q(orphan));
  const QJsonObject root{{"folder", Q(result.Folder)},
                         {"findings", JsonFindings(result.Findings)},
                         {"pages", pages},
                         {"orphans", orphans},
                         {"summary", QJsonObject{{"pages", static_cast<int>(result.Pages.size())},
                                                 {"links", static_cast<int>(result.LinkCount)},
                                                 {"errors", static_cast<int>(result.Errors)},
                                                 {"warnings", static_cast<int>(result.Warnings)},
                                                 {"text", Q(SummaryLine(result))}}}};
  out << QJsonDocument(root).toJson(QJsonDocument::Indented).toStdString();
}

}  // namespace shell::check
