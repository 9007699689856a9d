// Checks the shipped resource tree (resources/ of the source tree): the
// resource list and the files it names, the language files, the skin's
// picture ids and the pictures' sizes.
#include <cairo.h>
#include <gtest/gtest.h>
#include <json/json.h>

#include <pugixml.hpp>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "tests/support/temp_home.h"

namespace {

const std::string kTree = RESOURCES_SOURCE_DIR;

// The order counts: the list test appends its expected language entries in this order. The number
// of codes also sets the distinct-text counts further down.
const char* const kLanguageCodes[] = {"en", "ar", "de", "es", "fr", "id", "it",    "pl",   "pt",
                                      "ru", "th", "tr", "vi", "kr", "jp", "zh_CN", "zh_TW"};

// Serves as a key in every language file and, in the English one, as the text too.
const char kDiskSpace[] =
    "Insufficient disk space. Please allocate disk space or change the install location and "
    "try again.";

TEST(ResourceTreeTest, ResourceListNamesEveryFileInOrder) {
  pugi::xml_document list;
  ASSERT_TRUE(list.load_file((kTree + "/res.xml").c_str()));
  std::vector<std::string> entries;
  // Walks all child elements whatever their name, so pictures and Xml entries are compared in one
  // common order.
  for (pugi::xml_node entry : list.child("Res").children()) {
    std::string path = entry.attribute("path").value();
    // Joins type, id and path into one string, such as "Image img_back img/back_img.png". One
    // vector comparison then catches a missing, extra, moved or altered entry.
    entries.push_back(std::string(entry.name()) + " " + entry.attribute("id").value() + " " + path);
    // "lang/lang.xml" is listed but not shipped; nothing reads it.
    if (path != "lang/lang.xml") {
      EXPECT_FALSE(testsupport::ReadFile(kTree + "/" + path).empty()) << path;
    }
  }
  std::vector<std::string> expected = {
      "Image img_btn_mini img/btn_mini.png",
      "Image img_btn_close img/btn_close.png",
      "Image img_shadow img/shadow.png",
      "Image img_back img/back_img.png",
      "Image button_normal img/button_normal.png",
      "Image button_hover img/button_hover.png",
      "Image open_set img/open_set.png",
      "Image open_set_hover img/open_set_hover.png",
      "Image close_set img/close_set.png",
      "Image close_set_hover img/close_set_hover.png",
      "Image save_normal img/save_normal.png",
      "Image save_hover img/save_hover.png",
      "Xml XML_CONFIG_INI config.ini",
      "Xml XML_MAIN_WINDOW xml/main_window.xml",
      "Xml XML_LANG_LIST lang/lang.xml",
  };
  // A language entry's id is the bare language code, because SetupResources looks the file up by
  // what PickLanguageCode returns.
  for (const char* code : kLanguageCodes) {
    expected.push_back(std::string("Xml ") + code + " language/" + code + "/lang.js");
  }
  EXPECT_EQ(entries, expected);
}

// Its checks don't stop the test: after a parse error it still returns whatever the root holds, so
// a caller that needs an object must assert that itself.
Json::Value ParseLanguageFile(const std::string& code) {
  std::string bytes = testsupport::ReadFile(kTree + "/language/" + code + "/lang.js");
  EXPECT_FALSE(bytes.rfind("\xEF\xBB\xBF", 0) == 0) << code << ": byte-order mark";
  Json::CharReaderBuilder builder;
  // Strict mode refuses comments, duplicate keys and anything after the root value, all of which
  // jsoncpp's defaults let through.
  Json::CharReaderBuilder::strictMode(&builder.settings_);
  std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  Json::Value root;
  std::string errors;
  EXPECT_TRUE(reader->parse(bytes.data(), bytes.data() + bytes.size(), &root, &errors))
      << code << ": " << errors;
  return root;
}

TEST(ResourceTreeTest, EveryLanguageFileHasTheEightTexts) {
  // Filled over all languages and counted after the loop, to find texts that two files share.
  std::set<std::string> distinct_failed_texts, distinct_reconnect_texts;
  for (const char* code : kLanguageCodes) {
    SCOPED_TRACE(code);
    Json::Value texts = ParseLanguageFile(code);
    ASSERT_TRUE(texts.isObject());
    // English and Spanish store the first text under the capital key, which ends in a single
    // ellipsis character. The other files use mixed case and three dots.
    bool capitals = std::string(code) == "en" || std::string(code) == "es";
    std::vector<std::string> keys = {capitals ? "INITIALIZING…" : "Initializing...",
                                     "Downloading...",
                                     "Reconnecting...",
                                     "Installing...",
                                     "Installation completed.",
                                     "Failed...",
                                     "Change",
                                     kDiskSpace};
    // With the right count, finding each key below proves that there are no others. The count has
    // to come first, since operator[] on a non-const value adds a null member for a missing key.
    EXPECT_EQ(texts.getMemberNames().size(), keys.size());
    for (const std::string& key : keys) {
      ASSERT_TRUE(texts[key].isString()) << key;
      EXPECT_FALSE(texts[key].asString().empty()) << key;
    }
    distinct_failed_texts.insert(texts["Failed..."].asString());
    distinct_reconnect_texts.insert(texts["Reconnecting..."].asString());
  }
  // Seventeen different texts: a copy-paste slip would repeat one.
  EXPECT_EQ(distinct_failed_texts.size(), 17u);
  // Spanish and Portuguese say it alike.
  EXPECT_EQ(distinct_reconnect_texts.size(), 16u);
}

TEST(ResourceTreeTest, FixedTexts) {
  Json::Value en = ParseLanguageFile("en");
  for (const char* key : {"INITIALIZING…", "Downloading...", "Reconnecting...", "Installing...",
                          "Installation completed.", "Change", kDiskSpace}) {
    // In English these keys are their own texts. "Failed..." is the exception and is checked
    // separately below.
    EXPECT_EQ(en[key].asString(), key);
  }
  EXPECT_EQ(en["Failed..."].asString(), "Install failed.");
  Json::Value es = ParseLanguageFile("es");
  EXPECT_EQ(es["INITIALIZING…"].asString(), "INICIALIZANDO…");
  EXPECT_EQ(es["Failed..."].asString(), "Ha fallado...");
  EXPECT_EQ(ParseLanguageFile("de")["Initializing..."].asString(), "Initialisierung...");
}

TEST(ResourceTreeTest, SkinNamesOnlyListedPictures) {
  pugi::xml_document list, skin;
  ASSERT_TRUE(list.load_file((kTree + "/res.xml").c_str()));
  ASSERT_TRUE(skin.load_file((kTree + "/xml/main_window.xml").c_str()));
  // Holds the ids from the resource list, not the paths, since the skin refers to its pictures by
  // id.
  std::set<std::string> images;
  for (pugi::xml_node entry : list.child("Res").children("Image")) {
    images.insert(entry.attribute("id").value());
  }
  // The file name sits inside a longer image description within an attribute's value, so the XML
  // parser can't deliver it by itself.
  std::regex file_attribute("file='([^']*)'");
  int pictures = 0;
  // Selects every attribute of every element, so a picture is found whatever the attribute that
  // names it is called.
  for (pugi::xpath_node attr : skin.select_nodes("//@*")) {
    std::string value = attr.attribute().value();
    for (std::sregex_iterator it(value.begin(), value.end(), file_attribute), end; it != end;
         ++it) {
      EXPECT_EQ(images.count((*it)[1]), 1u) << (*it)[1];
      ++pictures;
    }
  }
  // The count also guards the loop above, which would pass without checking anything if the
  // pattern matched nothing. A further button with three pictures raises it by three.
  EXPECT_EQ(pictures, 19);  // the key art and three per button
  // Unlike the pictures above, the window's shadow is given as a path within the tree, not as an
  // id.
  std::string shadow = skin.child("Window").attribute("shadowimage").value();
  EXPECT_FALSE(testsupport::ReadFile(kTree + "/" + shadow).empty());
}

TEST(ResourceTreeTest, PictureSizesAndTheKeyArtsBlackBand) {
  struct Case {
    const char* file;
    int width, height;
  } cases[] = {
      {"back_img.png", 920, 496},      {"btn_mini.png", 36, 18},
      {"btn_close.png", 36, 18},       {"button_normal.png", 241, 60},
      {"button_hover.png", 241, 60},   {"open_set.png", 16, 16},
      {"open_set_hover.png", 16, 16},  {"close_set.png", 16, 16},
      {"close_set_hover.png", 16, 16}, {"save_normal.png", 30, 24},
      {"save_hover.png", 30, 24},      {"shadow.png", 40, 140},
      {"progress.png", 20, 20},
  };
  // The table also covers progress.png, which the resource list does not name.
  for (const Case& c : cases) {
    std::string path = kTree + "/img/" + c.file;
    cairo_surface_t* picture = cairo_image_surface_create_from_png(path.c_str());
    // On failure cairo returns a surface in an error state, not null, so the status has to be
    // checked before the size or the pixels are used.
    ASSERT_EQ(cairo_surface_status(picture), CAIRO_STATUS_SUCCESS) << c.file;
    EXPECT_EQ(cairo_image_surface_get_width(picture), c.width) << c.file;
    EXPECT_EQ(cairo_image_surface_get_height(picture), c.height) << c.file;
    if (std::string(c.file) == "back_img.png") {
      // cairo asks for a flush before its pixel memory is read directly.
      cairo_surface_flush(picture);
      const unsigned char* data = cairo_image_surface_get_data(picture);
      int stride = cairo_image_surface_get_stride(picture);
      auto pixel = [&](int x, int y) {
        // The stride counts bytes and may exceed width * 4, so rows are stepped in bytes. Each
        // pixel is one native 32-bit value with alpha on top, which makes opaque black 0xFF000000.
        return *reinterpret_cast<const uint32_t*>(data + y * stride + x * 4);
      };
      int non_black = 0;
      // The band is the bottom 53 rows, 443 to 495, over the full width of 920: 48760 pixels, all
      // of which must be opaque black.
      for (int y = 443; y < 496; ++y) {
        for (int x = 0; x < 920; ++x) non_black += pixel(x, y) != 0xFF000000u;
      }
      EXPECT_EQ(non_black, 0);
      // Takes the middle column in the row just above the band, which fixes the band's upper edge
      // at row 443.
      EXPECT_NE(pixel(460, 442), 0xFF000000u);  // the art reaches the band
    }
    cairo_surface_destroy(picture);
  }
}

TEST(ResourceTreeTest, EverySkinPictureHasADoubleDensityTwinOfDoubleSize) {
  // shadow.png and progress.png are left out, so no twin is required of them.
  for (const char* name :
       {"back_img", "btn_mini", "btn_close", "button_normal", "button_hover", "open_set",
        "open_set_hover", "close_set", "close_set_hover", "save_normal", "save_hover"}) {
    const std::string base = kTree + "/img/" + name;
    cairo_surface_t* one = cairo_image_surface_create_from_png((base + ".png").c_str());
    cairo_surface_t* two = cairo_image_surface_create_from_png((base + "@2x.png").c_str());
    // One status check is enough: if the plain picture fails to load, its size reads as 0 and the
    // comparisons below fail.
    ASSERT_EQ(cairo_surface_status(two), CAIRO_STATUS_SUCCESS) << name;
    EXPECT_EQ(cairo_image_surface_get_width(two), 2 * cairo_image_surface_get_width(one)) << name;
    EXPECT_EQ(cairo_image_surface_get_height(two), 2 * cairo_image_surface_get_height(one)) << name;
    cairo_surface_destroy(one);
    cairo_surface_destroy(two);
  }
}

}  // namespace
