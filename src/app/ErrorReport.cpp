#include "app/ErrorReport.h"

namespace shell {

namespace {

// The innermost inner exception speaks for the whole chain, unless it has nothing to say; the
// messages of the exceptions between are never shown.
TString MessageOf(const Exception& error) {
  const Exception* innermost = &error;
  while (innermost->InnerException()) innermost = innermost->InnerException().get();
  return innermost->Message().empty() ? error.Message() : innermost->Message();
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
