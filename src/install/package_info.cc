#include "install/package_info.h"

#include <json/json.h>

#include <cstring>
#include <memory>

namespace {

// "ver" counts only as an integer written as one: 12 yes; 12.0, 1.2e1 and
// "12" no. The reader keeps where each value stood in the text.
bool IsPlainInteger(const Json::Value& value, const char* begin) {
  if (!value.isInt()) return false;
  std::string text(begin + value.getOffsetStart(), begin + value.getOffsetLimit());
  std::size_t digits = (!text.empty() && text[0] == '-') ? 1 : 0;
  if (digits == text.size()) return false;
  return text.find_first_not_of("0123456789", digits) == std::string::npos;
}

void ReadString(const Json::Value& data, const char* name, std::string* target) {
  const Json::Value& value = data[name];
  if (value.isString()) *target = value.asString();
}

}  // namespace

bool ParsePackageInfo(const std::string& body, PackageInfo* info) {
  std::size_t length = strnlen(body.data(), body.size());
  const char* begin = body.data();
  Json::CharReaderBuilder builder;
  builder["allowComments"] = true;
  std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  Json::Value root;
  std::string errors;
  if (!reader->parse(begin, begin + length, &root, &errors) || !root.isObject()) return false;
  const Json::Value& code = root["code"];
  if (!code.isInt() || code.asInt() != 0) return false;
  const Json::Value& data = root["data"];
  if (!data.isObject()) return false;

  ReadString(data, "version", &info->version);
  const Json::Value& ver = data["ver"];
  if (IsPlainInteger(ver, begin)) info->ver = std::to_string(ver.asInt());
  ReadString(data, "url", &info->url);
  ReadString(data, "ad_id", &info->ad_id);
  const Json::Value& source_type = data["source_type_new"];
  if (source_type.isString()) {
    info->source_type = source_type.asString();
  } else if (source_type.isInt()) {
    info->source_type = std::to_string(source_type.asInt());
  }
  ReadString(data, "source_value", &info->source_value);
  // A service that sends the member empty (null, "", or no string at all)
  // names no digest; any non-empty string is one, and must match.
  const Json::Value& sha256 = data["sha256"];
  if (sha256.isString() && !sha256.asString().empty()) {
    info->has_sha256 = true;
    info->sha256 = sha256.asString();
  }
  const Json::Value& signature = data["signature"];
  if (signature.isString() && !signature.asString().empty()) {
    info->has_signature = true;
    info->signature = signature.asString();
  }
  return true;
}
