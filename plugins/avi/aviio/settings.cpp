/*
 * Settles the sound, picture and compression settings for writing an AVI and remembers them in an
 * ini file. NegotiateCodecFormats starts from the caller's formats or the stored ones, may let the
 * user edit a copy, and returns the outcome as output formats. The ini file is written only after
 * an accepted dialog. LoadFormats reads the same keys that StoreAudio and StoreVideo write, so a
 * key must be changed on both sides.
 */
#include "plugins/avi/aviio/settings.h"

#include "libs/win/module.h"
#include "plugins/avi/aviio/compressor_list.h"
#include "plugins/avi/aviio/sound_format.h"
#include "plugins/avi/common/video_settings.h"

namespace plugin::avi {
namespace {

constexpr char kAudioSection[] = "AudioWritingSettings";

// Each missing key takes its fallback, so a new or partial ini file still gives a complete set of
// formats.
WritingFormats LoadFormats(CVexilIni& ini) {
    WritingFormats formats;
    // Anything but the 8-bit identifier, a missing key included, means 16-bit sound.
    const bool narrow = std::string_view(ini.GetString(kAudioSection, "Compression")) == FormatId::kPcm8;
    formats.audio = DescribedPcmFormat(ini.GetInt(kAudioSection, "SamplesPerSecond", 44'100),
                                       ini.GetInt(kAudioSection, "Channels", 2), narrow ? 8 : 16);
    formats.audio.Flags = kDefaultFormatFlag;

    const auto read = [&](const char* key, int fallback) { return ini.GetInt(kVideoSection, key, fallback); };
    ImageFormatStruct& image = formats.image;
    image = {.Width = read("Width", 720),
             .Height = read("Height", 486),
             .Rate = read("Rate", kNtscRate),
             .Scale = read("Scale", kRateScale),
             .Flags = kDefaultFormatFlag | ImageFlag::kAlphaInvalid};
    // The assignment above resets the whole structure, so the identifier is copied after it.
    // DescribeImage reads identifier and size and therefore comes last; the fallbacks yield "720 x
    // 486 24bit".
    media::CopyText(image.Guid, ini.GetString(kVideoSection, "Compression", FormatId::kRgb24));
    DescribeImage(image, image.Is(FormatId::kRgba) ? 32 : image.Is(FormatId::kRgb16) ? 16 : 24);
    const std::string handler = ini.GetString(kVideoSection, "fccHandler", "");
    formats.compression = {.fccHandler = handler.empty() ? DefaultCompressor() : CodeOf(handler),
                           .Quality = read(kQualityKey, kDefaultQuality),
                           .PaddingSize = read("PaddingSize", 512),
                           .KeyFrameRate = read("KeyFrameRate", 4),
                           .DataRate = read(kDataRateKey, kDefaultDataRate),
                           .offsetAudioandVideo = read("offsetAudioandVideo", 0) != 0,
                           .FieldRendering = read("FieldRendering", 0)};
    return formats;
}

void StoreAudio(CVexilIni& ini, const AudioFormatStruct& audio) {
    ini.SetInt(kAudioSection, "Channels", audio.Channels);
    ini.SetInt(kAudioSection, "SamplesPerSecond", audio.SamplesPerSecond);
    ini.SetString(kAudioSection, "Compression", audio.Guid);
}

void StoreVideo(CVexilIni& ini, const ImageFormatStruct& image, const AviCompressionSettings& compression) {
    // The code's four bytes are stored as text in memory order. They have no ending zero, which
    // the string supplies for c_str.
    const std::string handler(media::AsText(media::AsBytes(&compression.fccHandler, 4)));
    ini.SetString(kVideoSection, "Compression", image.Guid);
    ini.SetString(kVideoSection, "fccHandler", handler.c_str());
    // The pair type is spelled out so that the bool fits the same list; it is stored as 0 or 1 and
    // read back by comparing with 0.
    for (const auto& [key, value] : {std::pair<const char*, int>{"Width", image.Width},
                                     {"Height", image.Height},
                                     {"Rate", image.Rate},
                                     {"Scale", image.Scale},
                                     {kQualityKey, compression.Quality},
                                     {"PaddingSize", compression.PaddingSize},
                                     {"KeyFrameRate", compression.KeyFrameRate},
                                     {kDataRateKey, compression.DataRate},
                                     {"offsetAudioandVideo", compression.offsetAudioandVideo},
                                     {"FieldRendering", compression.FieldRendering}}) {
        ini.SetInt(kVideoSection, key, value);
    }
}

}  // namespace

// The identifier, width and height must be set before the call; both results derive from them.
void DescribeImage(ImageFormatStruct& image, int bitCount) {
    image.ImageSize = FormatImageSize(image.Guid, image.Width, image.Height);
    media::CopyText(image.Description, media::Format("%i x %i %ibit", image.Width, image.Height, bitCount));
}

bool NegotiateCodecFormats(SetSettingsStruct& settings) {
    const Ini ini = OpenIni((win::ModuleFolder() + "AVIIO.ini").c_str());
    const bool video = settings.Flags & SettingsFlag::kVideo, audio = settings.Flags & SettingsFlag::kAudio;
    WritingFormats formats{WithoutExtra(settings.InputImageFormat),
                           CompressionSettingsOf(settings.InputImageFormat), settings.InputAudioFormat};
    if (settings.Flags & SettingsFlag::kUseDefaults) {
        formats = LoadFormats(*ini);
        settings.Result = 1;
    }
    if (settings.Flags & SettingsFlag::kShowDialog) {
        // Setting up video needs compression settings to edit; without video there must at least
        // be sound. Returning here leaves the output formats untouched.
        if (video ? !formats.compression : !audio) return false;
        // The dialog works on a copy, so cancelling keeps the formats as they were. The call still
        // returns true then, with a Result of 0 and the unedited formats as output.
        WritingFormats edited = formats;
        settings.Result = RunSetupDialog(edited, video, audio, *ini, settings.Parent);
        if (settings.Result) {
            formats = std::move(edited);
            ini->BeginBatch();
            if (audio) StoreAudio(*ini, formats.audio);
            if (video) StoreVideo(*ini, formats.image, *formats.compression);
            ini->EndBatch();
        }
    }
    settings.OutputAudioFormat = CloneFormat(formats.audio);
    settings.OutputImageFormat = formats.image;
    // Attached after the image format is assigned, since that assignment would overwrite the
    // attached settings.
    if (formats.compression) AttachCompressionSettings(settings.OutputImageFormat, *formats.compression);
    return true;
}

}  // namespace plugin::avi
