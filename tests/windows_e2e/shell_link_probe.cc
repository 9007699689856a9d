// shell_link_probe LINK: reads a shell link through the shell link object,
// as the desktop and the start menu do, and prints its fields one per line:
//   target=<path>
//   arguments=<text>
//   working_folder=<path>
// in UTF-8. Exit status 1 when LINK cannot be loaded as a shell link.
#include <cstdio>
#include <cwchar>

#include "platform/shell_link.h"
#include "platform/utf8.h"

int wmain(int argc, wchar_t** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: shell_link_probe LINK\n");
    return 2;
  }
  platform::ShellLink link;
  if (!platform::ReadShellLink(argv[1], &link)) {
    std::fprintf(stderr, "cannot read %s as a shell link\n", platform::EncodeUtf8(argv[1]).c_str());
    return 1;
  }
  std::printf("target=%s\narguments=%s\nworking_folder=%s\n",
              platform::EncodeUtf8(link.target).c_str(),
              platform::EncodeUtf8(link.arguments).c_str(),
              platform::EncodeUtf8(link.working_folder).c_str());
  return 0;
}
