/*
 * Turns the command line into a ServerOptions and holds the help text. ParseServerOptions walks
 * the arguments once, splits each into a name and a value, and stores the value through a pointer
 * to the matching string member or, for --port and --throttle, through the number parsers. After
 * the loop it checks the options that depend on each other and fills in missing paths. The
 * caller's options change only on success or for --help; other failures leave a message in *error.
 */
#include "package_server/server_options.h"

namespace package_server {
namespace {

// Accepts decimal digits only, so a sign, a space or a suffix such as "10k" fails. The limit of 15
// digits keeps the value below 10^15, far inside uint64_t, so the multiplication cannot overflow.
// *count is written only on success.
bool ParseCount(const std::string& text, uint64_t* count) {
  if (text.empty() || text.size() > 15) return false;
  uint64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + static_cast<uint64_t>(c - '0');
  }
  *count = value;
  return true;
}

// The range check comes before the cast, so the value always fits an int. 0 is accepted and stands
// for a free port.
bool ParsePort(const std::string& text, int* port) {
  uint64_t value = 0;
  if (!ParseCount(text, &value) || value > 65535) return false;
  *port = static_cast<int>(value);
  return true;
}

// "data/c.json" gives "data", a bare "c.json" gives ".", and "/c.json" gives "/", where cutting at
// the slash would leave an empty string.
std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

std::string ServerUsage() {
  return "Usage: package_server [options]\n"
         "Answers /package/package-info from a catalogue and serves the package files.\n"
         "\n"
         "  --catalogue FILE   catalogue of packages, JSON (default: catalogue.json in the\n"
         "                     package folder)\n"
         "  --packages DIR     folder the package files are served from, as /packages/<name>\n"
         "                     (default: the catalogue's folder)\n"
         "  --host ADDR        address to listen on (default: 127.0.0.1)\n"
         "  --port N           port to listen on, 0 for any free port (default: 8080)\n"
         "  --base-url URL     start of the package \"url\" members, e.g. https://cdn.example\n"
         "                     (default: the listening address)\n"
         "  --cert FILE        certificate chain (PEM): serve HTTPS; needs --key\n"
         "  --key FILE         private key (PEM) of the certificate\n"
         "  --port-file FILE   write the port to FILE once listening\n"
         "  --throttle N       send each package file at no more than N bytes per second\n"
         "                     (to watch progress, cancel or resume; default: no limit)\n"
         "  --sign-key FILE    the operator's P-256 private key (PEM): sign every package\n"
         "                     and send its \"signature\" (for demos and tests; keep the\n"
         "                     real key offline and put signatures in the catalogue)\n"
         "  --no-sha256        leave \"sha256\" out of the package info, as a service that\n"
         "                     sends no digest does (the installer then checks none)\n"
         "  --help             show this text\n"
         "\n"
         "One line per request goes to standard output. SIGINT or SIGTERM stops the server.\n";
}

bool ParseServerOptions(const std::vector<std::string>& arguments, ServerOptions* options,
                        std::string* error) {
  // Values are collected here and copied out at the end, so an error halfway leaves the caller's
  // options as they were. A repeated option overwrites the earlier value.
  ServerOptions result;
  for (size_t i = 0; i < arguments.size(); ++i) {
    std::string name = arguments[i];
    std::string value;
    bool has_value = false;
    const size_t equals = name.find('=');
    if (name.compare(0, 2, "--") == 0 && equals != std::string::npos) {
      value = name.substr(equals + 1);
      name = name.substr(0, equals);
      has_value = true;
    }
    if (name == "--help" || name == "-h") {
      // Sets only the help flag and stops: the values collected so far are dropped, later
      // arguments are not looked at, and the checks after the loop do not run.
      options->help = true;
      return true;
    }
    // This switch takes no value; written as "--no-sha256=x" it falls through to the unknown
    // option error.
    if (name == "--no-sha256" && !has_value) {
      result.send_sha256 = false;
      continue;
    }
    std::string* target = nullptr;
    if (name == "--catalogue") target = &result.catalogue_path;
    if (name == "--packages") target = &result.package_folder;
    if (name == "--host") target = &result.host;
    if (name == "--base-url") target = &result.base_url;
    if (name == "--cert") target = &result.cert_path;
    if (name == "--key") target = &result.key_path;
    if (name == "--port-file") target = &result.port_file;
    if (name == "--sign-key") target = &result.sign_key_path;
    const bool is_port = name == "--port";
    const bool is_throttle = name == "--throttle";
    if (target == nullptr && !is_port && !is_throttle) {
      *error = "unknown option " + arguments[i] + " (see --help)";
      return false;
    }
    if (!has_value) {
      if (i + 1 >= arguments.size()) {
        *error = name + " needs a value";
        return false;
      }
      // Advances i as well, so that the loop does not read the value as the next option.
      value = arguments[++i];
    }
    if (is_port) {
      if (!ParsePort(value, &result.port)) {
        *error = "--port needs a number from 0 to 65535";
        return false;
      }
    } else if (is_throttle) {
      if (!ParseCount(value, &result.throttle)) {
        *error = "--throttle needs a number of bytes per second";
        return false;
      }
    } else if (value.empty()) {
      *error = name + " needs a value";
      return false;
    } else {
      *target = value;
    }
  }

  if (result.catalogue_path.empty() && result.package_folder.empty()) {
    *error = "give --catalogue or --packages (see --help)";
    return false;
  }
  // At least one of the two paths is set here, so each can be derived from the other: the folder
  // "/srv/p" gives "/srv/p/catalogue.json", and that catalogue path alone gives back "/srv/p".
  if (result.catalogue_path.empty())
    result.catalogue_path = result.package_folder + "/catalogue.json";
  if (result.package_folder.empty()) result.package_folder = FolderOf(result.catalogue_path);
  // True when exactly one of the two is set; both or neither pass.
  if (result.cert_path.empty() != result.key_path.empty()) {
    *error = "--cert and --key go together";
    return false;
  }
  while (!result.base_url.empty() && result.base_url.back() == '/') result.base_url.pop_back();
  *options = result;
  return true;
}

}  // namespace package_server
