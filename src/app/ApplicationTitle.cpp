/*
 * Takes the name after the last slash or backslash, cuts it at its first dot, keeps its first unit
 * and lower-cases the rest; a leading dot gives an empty title.
 */
#include "app/ApplicationTitle.h"

namespace shell {

TString ApplicationTitleFromPath(TStringView executablePath, const ITextConversion& caseMapping) {
  const size_t slash = executablePath.find_last_of(u"/\\");
  TStringView name = slash == TStringView::npos ? executablePath : executablePath.substr(slash + 1);
  name = name.substr(0, name.find(u'.'));
  if (name.empty()) return TString();
  TString title(1, name.front());
  title.append(caseMapping.LowerCase(name.substr(1)));
  return title;
}

}  // namespace shell
