// The check's JSON report of a result, parsed; a report that is no valid JSON fails the test.
#pragma once

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <sstream>

#include "tools/autorun-check/Report.h"

namespace shell::check {

inline QJsonObject JsonOf(const TCheckResult& result) {
  std::ostringstream json;
  WriteJson(result, json);
  QJsonParseError error{};
  const QJsonDocument document =
      QJsonDocument::fromJson(QByteArray::fromStdString(json.str()), &error);
  EXPECT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
  return document.object();
}

}  // namespace shell::check
