#include "save/SaveFolder.h"

namespace shell {

namespace {

bool IsSeparator(char16_t c, TPathStyle style) {
  return c == u'/' || (style == TPathStyle::Windows && (c == u'\\' || c == u':'));
}

// The path without the slashes at its end (the root keeps its one).
TStringView WithoutTrailingSeparators(TStringView path, TPathStyle style) {
  while (path.size() > 1 && path.back() != u':' && IsSeparator(path.back(), style))
    path.remove_suffix(1);
  return path;
}

// True when folder is the medium's folder or lies inside it. Windows's names compare without
// regard to case.
bool OnMedium(TStringView folder, TStringView medium, TPathStyle style) {
  folder = WithoutTrailingSeparators(folder, style);
  medium = WithoutTrailingSeparators(medium, style);
  if (medium.empty() || folder.size() < medium.size()) return false;
  auto same = [style](char16_t a, char16_t b) {
    if (IsSeparator(a, style) && IsSeparator(b, style)) return true;
    if (style == TPathStyle::Windows && a < 128 && b < 128) {
      if (a >= u'A' && a <= u'Z') a = static_cast<char16_t>(a - u'A' + u'a');
      if (b >= u'A' && b <= u'Z') b = static_cast<char16_t>(b - u'A' + u'a');
    }
    return a == b;
  };
  for (size_t i = 0; i < medium.size(); ++i)
    if (!same(folder[i], medium[i])) return false;
  return folder.size() == medium.size() || IsSeparator(folder[medium.size()], style) ||
         IsSeparator(medium.back(), style);
}

}  // namespace

TString FirstSaveFolder(const TSaveFolderPlaces& places, TPathStyle style,
                        const std::function<bool(const TString& folder)>& isFolder) {
  for (const TString* candidate :
       {&places.LastUsed, &places.Downloads, &places.Documents, &places.Home}) {
    if (candidate->empty() || OnMedium(*candidate, places.Medium, style)) continue;
    if (isFolder(*candidate)) return *candidate;
  }
  return TString();
}

TString FolderOfChosenFile(TStringView path, TPathStyle style) {
  for (size_t i = path.size(); i > 0; --i) {
    if (IsSeparator(path[i - 1], style)) {
      // The root's own separator stays: "/a.pdf" is saved in "/", "c:\\a.pdf" in "c:\\".
      const bool root = i == 1 || path[i - 2] == u':';
      return TString(path.substr(0, root ? i : i - 1));
    }
  }
  return TString();
}

}  // namespace shell
