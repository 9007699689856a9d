/*
 * Keeps a small JSON record beside a partial download and decides from it whether the download may
 * be continued. WriteResumeRecord serializes and stores the record; ReadResumeRecord loads and
 * parses it, and ResumeRecordFits then compares it with the package now on offer. The writer and
 * the parser must agree on the five member names, since the parser refuses a record that lacks
 * one.
 */
#include "install/download_resume.h"

#include <json/json.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <string>

#include "platform/file_system.h"

namespace {

// A record is a few hundred bytes; anything far larger is not one.
constexpr std::size_t kMaxRecordBytes = 16 * 1024;

// Cuts at the first ? or #, so /game.zip?t=100 and /game.zip?t=200 compare as the same package
// although their stamps differ.
std::string WithoutQuery(const std::string& url) {
  const std::size_t end = url.find_first_of("?#");
  return end == std::string::npos ? url : url.substr(0, end);
}

// The sizes are compared first because std::equal reads b for the full length of a. The casts
// matter because std::tolower is undefined for negative char values.
bool SameDigestText(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

}  // namespace

std::string SerializeResumeRecord(const DownloadResumeRecord& record) {
  // Written member by member: jsoncpp's writer classes go through streams,
  // which the Windows installer does not link (they would add about 0.8 MB).
  auto quoted = [](const std::string& text) { return Json::valueToQuotedString(text.c_str()); };
  return "{\"url\":" + quoted(record.url) + ",\"total\":" + std::to_string(record.total) +
         ",\"sha256\":" + quoted(record.sha256) + ",\"etag\":" + quoted(record.etag) +
         ",\"last_modified\":" + quoted(record.last_modified) + "}";
}

// Fills the record only after all checks have passed; on failure it is left as it was.
bool ParseResumeRecord(const std::string& text, DownloadResumeRecord* record) {
  Json::CharReaderBuilder builder;
  builder["allowComments"] = false;
  builder["rejectDupKeys"] = true;
  std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  Json::Value root;
  std::string errors;
  if (!reader->parse(text.data(), text.data() + text.size(), &root, &errors) || !root.isObject()) {
    return false;
  }
  const Json::Value& url = root["url"];
  const Json::Value& total = root["total"];
  for (const char* name : {"sha256", "etag", "last_modified"}) {
    // A missing member reads as null and fails here. An empty string is accepted.
    if (!root[name].isString()) return false;
  }
  // The URL must not be empty, and -1 is the lowest total accepted.
  if (!url.isString() || url.asString().empty() || !total.isInt64() || total.asInt64() < -1) {
    return false;
  }
  record->url = url.asString();
  record->total = total.asInt64();
  record->sha256 = root["sha256"].asString();
  record->etag = root["etag"].asString();
  record->last_modified = root["last_modified"].asString();
  return true;
}

bool ResumeRecordFits(const DownloadResumeRecord& record, const std::string& url,
                      const std::string& sha256) {
  if (WithoutQuery(record.url) != WithoutQuery(url)) return false;
  // If either side has a digest, the digests alone decide. One present and one empty differ in
  // length and never fit.
  if (!record.sha256.empty() || !sha256.empty()) return SameDigestText(record.sha256, sha256);
  // With no digest on either side, the record needs a validator from the server.
  return !record.Validator().empty();
}

bool ReadResumeRecord(const std::wstring& path, DownloadResumeRecord* record) {
  std::string text;
  return platform::ReadSmallFile(path, kMaxRecordBytes, &text) && ParseResumeRecord(text, record);
}

bool WriteResumeRecord(const std::wstring& path, const DownloadResumeRecord& record) {
  // Mode 0600 lets only the owner read and write the file.
  return platform::WriteFileWithMode(path, SerializeResumeRecord(record), 0600);
}
