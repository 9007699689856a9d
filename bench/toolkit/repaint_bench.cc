// Full-repaint cost of the real skin: builds the installer's window
// offscreen from the resource tree and paints it repeatedly, collapsed and
// expanded, at device scales 1 and 2. With an output folder it also writes
// one PNG per state (screenshots for the documentation).
//
// usage: toolkit_repaint_bench <resource folder> [output folder]
#include <chrono>
#include <cstdio>
#include <string>

#include "platform/utf8.h"
#include "toolkit/bitmap.h"
#include "toolkit/resource_manager.h"
#include "toolkit/window_impl_base.h"

namespace {

// Measures one window that is moved through three states in a fixed order: collapsed, expanded,
// installing. The window class supplies just a class name and a skin name, and the free functions
// change the state by looking controls up by name. No state is undone, so each measurement and
// picture depends on the steps before it. The resource manager has to be set up before the window
// is created, since the skin is loaded from it.
class SkinWindow : public toolkit::WindowImplBase {
 public:
  std::wstring GetWindowClassName() const override { return L"MainWindow"; }
  std::wstring GetSkinFile() override { return L"XML_MAIN_WINDOW"; }
};

// Averages the wall time over the rounds: 200 rounds in 500 ms give 2.50. The bitmap is created
// before the clock starts and reused, so its allocation is not counted. A result of 0 means that
// there was no bitmap; rounds must be above zero because it is the divisor.
double MsPerPaint(toolkit::CPaintManagerUI& pm, double scale, int rounds) {
  auto bitmap = toolkit::CreateBitmap(pm.GetClientWidth(), pm.GetClientHeight(), scale);
  if (!bitmap) return 0;
  auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < rounds; ++i) pm.Paint(bitmap->canvas());
  std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - start;
  return spent.count() / rounds;
}

// Grows the client area from 423 to 496. The window height, the background control's height and
// the source rectangle of its picture all carry the 496 and must be changed together. The controls
// are used straight from the lookup, so the skin must define these names.
void Expand(SkinWindow& window) {
  window.ResizeClient(920, 496);
  window.FindControl(L"back_img")->SetFixedHeight(496);
  window.FindControl(L"back_img")
      ->SetAttribute(L"bkimage", L"file = 'img_back' source = '0,0,920,496'");
  window.FindControl(L"install_path")->SetText(L"/home/user/.local/share/Iron Harbor/app/");
}

// Expects an expanded window, as it swaps controls and texts but leaves the window size alone.
void Installing(SkinWindow& window) {
  for (const wchar_t* name : {L"customize_btn_open", L"save_btn", L"install_path", L"play_btn"}) {
    window.FindControl(name)->SetVisible(false);
  }
  for (const wchar_t* name : {L"download_status_1", L"download_status_2", L"progress_label"}) {
    window.FindControl(name)->SetVisible(true);
  }
  window.FindControl(L"download_status_1")->SetText(L"Downloading...  12.50MB / 1.20GB");
  window.FindControl(L"download_status_2")->SetText(L"3.4M/S    42%");
  // Matches the 42% in the text above: 0.42 * 920 is 386.4, cut to 386.
  window.FindControl(L"lab_fg")->SetFixedWidth(386);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s <resource folder> [output folder]\n", argv[0]);
    return 2;
  }
  toolkit::CResourceManager& resources = toolkit::CResourceManager::GetInstance();
  // Type and path are set before the list is loaded, because the list is named without its folder.
  resources.SetResourceType(toolkit::kResourceTypeFile);
  resources.SetResourcePath(platform::DecodeUtf8(argv[1]));
  if (!resources.LoadResourceList(L"res.xml")) {
    std::fprintf(stderr, "no res.xml in %s\n", argv[1]);
    return 1;
  }
  // Empty means that no pictures are written; the measurements run either way.
  std::string out = argc > 2 ? argv[2] : "";
  SkinWindow window;
  if (!window.CreateOffscreen(920, 423)) {
    std::fprintf(stderr, "the skin did not load\n");
    return 1;
  }
  toolkit::CPaintManagerUI& pm = window.GetPaintManager();
  MsPerPaint(pm, 1.0, 3);  // pictures decoded and fonts loaded once, as in a running window
  const int rounds = 200;
  std::printf("collapsed 920x423  scale 1: %.2f ms per full repaint\n",
              MsPerPaint(pm, 1.0, rounds));
  if (!out.empty()) window.RenderToPng(out + "/collapsed.png");
  Expand(window);
  std::printf("expanded  920x496  scale 1: %.2f ms per full repaint\n",
              MsPerPaint(pm, 1.0, rounds));
  std::printf("expanded  920x496  scale 2: %.2f ms per full repaint\n",
              MsPerPaint(pm, 2.0, rounds));
  if (!out.empty()) window.RenderToPng(out + "/expanded.png");
  Installing(window);
  std::printf("installing 920x496 scale 1: %.2f ms per full repaint\n",
              MsPerPaint(pm, 1.0, rounds));
  if (!out.empty()) {
    window.RenderToPng(out + "/installing.png");
    window.RenderToPng(out + "/installing@2x.png", 2.0);
  }
  return 0;
}
