// The name that a print suggests for a page (the print to a file takes it for the file): its
// title, as a browser suggests it, with what a file name cannot hold replaced.
#pragma once

#include <QString>

namespace shell::engine {

QString PrintDocumentName(const QString& title);

}  // namespace shell::engine
