#include "app/ErrorReport.h"

namespace shell {

namespace {

TString MessageOf(const Exception& error) {
  TString message = error.Message();
  for (auto inner = error.InnerException(); inner; inner = inner->InnerException())
    if (!inner->Message().empty()) message = inner->Message();
  return message;
}

}  // namespace

std::optional<TString> ErrorReportText(const std::exception_ptr& error) {
  TString message;
  try {
    std::rethrow_exception(error);
  } catch (const EAbort&) {
    return std::nullopt;
  } catch (const Exception& e) {
    message = MessageOf(e);
  } catch (const std::bad_alloc&) {
    message = u"Out of memory";
  } catch (const std::exception& e) {
    message = Utf8ToUtf16(e.what());
  } catch (...) {
    message = u"Unknown error";
  }
  if (!message.empty() && message.back() > u'.') message.push_back(u'.');
  return message;
}

}  // namespace shell
