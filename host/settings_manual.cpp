/*
 * Builds one table of setting names and descriptions and renders it as wrapped plain text. make()
 * composes the table, joining defaults into the descriptions with cat(); entries() runs it once
 * and keeps the result; text() walks that result in order and lays it out in two columns. The
 * order of the rows in make() is therefore the order in which a reader sees them, and a
 * description changed there needs no change in the layout code.
 */
#include "host/settings_manual.h"

#include "app/shell/app_settings.h"
#include "host/display_stand_in.h"
#include "media/client_settings.h"
#include "media/lib_video.h"
#include "platform/net/picture_decoder.h"
#include "platform/scene/asset_bundle.h"
#include "platform/scene/scene_loader.h"
#include "plugins/push/velmora_bridge_plugin.h"
#include "push/push_settings.h"

#include <sstream>

namespace {

// The parts in a row, numbers as the stream writes them.
template <class... Parts> std::string cat(const Parts&... parts) {
  // A local stream formats the parts, so numbers and strings can be mixed in one call without
  // converting them first.
  std::ostringstream s;
  (s << ... << parts);
  return s.str();
}

// A description that quotes a default takes it through cat() from the constant of the class that
// owns the setting. LowSpeedSeconds divides its constant's count by 1000 to show seconds, so that
// divisor must follow if the constant's unit changes. Line breaks inside the literals are for the
// source alone: adjacent literals join into one string, and each piece has to carry its own space
// at the join.
std::vector<SettingsManual::Entry> make() {
  // Default-constructed, so the screen numbers quoted in the last entry are the values the type
  // itself starts with.
  const DisplayMetricsValues display;
  return {
      {ContentSettings::kContentBaseUrl,
       cat("the content server's folder, ending in /quillmere360/; --content-url sets it too (default ",
           ContentSettings::kContentBaseUrlDefault, ")")},
      {AppSettings::kLanguage, "ES or EN, the interface's language; the settings screen stores it (ES when unset)"},
      {AppSettings::kReadAloud,
       "1 to read texts aloud when they open (\"Read texts aloud when they open\" in the settings "
       "screen; off by default); the speaker buttons read them on a tap either way, and a second tap "
       "stops"},
      {"Speech", "off: nothing is read aloud (one warning says so); headless runs never sound, they log each text as "
                 "\"speak (es): TEXT\""},
      {"SpeechRate", "the voice's speed, 0.8 to 1.2 of espeak-ng's normal rate (default 0.9)"},
      {"TourDeviceName", "the short name this device shows in a guided tour; the join panel asks for it once and "
                         "keeps it"},
      {AppSettings::kContactMail,
       cat("the publisher's address for the mail button (default ", AppSettings::kContactMailDefault, ")")},
      {AppSettings::kCourseUrl,
       cat("the publisher's course page for the web button (default ", AppSettings::kCourseUrlDefault, ")")},
      {ContentSettings::kMaxVideoBytes, cat("the largest video a download accepts, in bytes; a larger one fails "
                                            "cleanly (default ",
                                            ContentSettings::kMaxVideoBytesDefault, ")")},
      {ContentSettings::kMaxPictureBytes, cat("the largest picture a download accepts, in bytes (default ",
                                              ContentSettings::kMaxPictureBytesDefault, ")")},
      {"MaxPicturePixels", cat("the largest picture decoded, in pixels (width times height); a larger one shows its "
                               "placeholder (default ",
                               qm::PictureDecoder::kDefaultMaxPixels, ")")},
      {"MaxAssetBundleBytes", cat("the largest asset bundle read, in bytes; a larger one is refused unread (default ",
                                  qm::AssetBundle::kDefaultMaxBytes, ")")},
      {"MaxSceneLoadBytes", cat("the most texts and arrays one scene or asset-bundle load may write, in bytes; a "
                                "load past it is refused (default ",
                                qm::SceneLoader::kDefaultMaxLoadBytes, ")")},
      {"LowSpeedBytes", cat("a transfer that brings fewer bytes than this within LowSpeedSeconds is given up as "
                            "too slow; a download resumes later (default ",
                            HTTP::ClientSettings::kDefaultLowSpeedBytes, ")")},
      {"LowSpeedSeconds", cat("the window of the low-speed limit, in seconds (default ",
                              HTTP::ClientSettings::kDefaultLowSpeedTime.count() / 1000, ")")},
      {LibVideo::kVimeoDomain, cat("a video address holding this domain is a Vimeo page, whose player gives the "
                                   "video file (default ",
                                   LibVideo::kVimeoDomainDefault, ")")},
      {LibVideo::kVimeoPlayerHost,
       cat("the host name of the Vimeo player a Vimeo page names (default ", LibVideo::kVimeoPlayerHostDefault, ")")},
      {VelmoraBridgePlugin::kBrokerSetting,
       "the push service's MQTT broker, mqtt://HOST[:PORT] or mqtts://HOST[:PORT]; "
       "unset (the default), push stays off"},
      {PushSettings::kAppKey, cat("the push service's application key, which names the application's topics on "
                                  "the broker (default ",
                                  PushSettings::kAppKeyDefault, ")")},
      {"ImageEffects", "off: a window shows every camera's image as drawn, without the headset's lens correction"},
      {"InterpupillaryDistance", "the distance between the eyes in the headset's stereo view, in millimetres from 0 to "
                                 "100 (default 64)"},
      {"DisplayWidthPixels, DisplayHeightPixels, DisplayXdpi, DisplayYdpi",
       cat("the screen a headless run reports to the interface framework (", display.widthPixels, ", ",
           display.heightPixels, ", ", display.xdpi, ", ", display.ydpi, ": a phone's); a window reports its own")},
  };
}

} // namespace

const std::vector<SettingsManual::Entry>& SettingsManual::entries() {
  // Built on the first call instead of at program start; the language guarantees one
  // initialisation even when threads call at once. The returned reference stays valid until the
  // program's statics are destroyed.
  static const std::vector<Entry> all = make();
  return all;
}

std::string SettingsManual::text() {
  // Column counts are in bytes, as std::string::size() gives them, so the layout lines up for
  // plain ASCII text.
  constexpr size_t kTextColumn = 24, kWidth = 96;
  std::string out;
  for (const Entry& e : entries()) {
    std::string line = "    " + e.key;
    // The key shares a line with its text only if two spaces still fit between them, which allows
    // keys of up to 18 characters. "MaxPicturePixels" gives 4 + 16 + 2 = 22 and stays;
    // "MaxAssetBundleBytes" gives 4 + 19 + 2 = 25, so it is written on a line of its own and the
    // text starts on the next.
    if (line.size() + 2 > kTextColumn) {
      out += line + "\n";
      line.clear();
    }
    // Reading word by word treats a run of spaces or a line break in a description as one gap; the
    // wrapping below alone decides where lines end.
    std::istringstream words(e.text);
    bool first = true;
    for (std::string word; words >> word;) {
      // The 1 is the space before the word: at 90 characters a five-letter word still fits (96), a
      // six-letter one starts a new line. The first word skips this test, so each line takes at
      // least one word and words are not split.
      if (!first && line.size() + 1 + word.size() > kWidth) {
        out += line + "\n";
        line.clear();
        first = true;
      }
      if (first) {
        // Pads either the key or an empty line to the text column. resize() would cut a longer
        // line, which the key test above rules out: what reaches this point has at most 22
        // characters.
        line.resize(kTextColumn, ' ');
        line += word;
        first = false;
      } else {
        line += " " + word;
      }
    }
    // Writes the last, partly filled line, which the loop leaves behind.
    out += line + "\n";
  }
  return out;
}
