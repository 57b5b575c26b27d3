/*
 * Builds four constant tables that pair a host metadata id, an IPTC record and dataset, or an EXIF
 * type and tag with the XMP property for the same information, and hands each out as a read-only
 * span. Small constexpr helpers make most of the rows: a row spells a property as "dc:title", and
 * its namespace URI is found from the prefix in one shared list. All of this happens at build
 * time, so the spans point at static storage and stay valid for the whole run. The contact map
 * completes the IPTC map, because it names the structure around those rows that are structure
 * fields.
 */
#include "common/pimage/metadata/xmp_maps.h"

#include <stdexcept>
#include <string_view>

namespace ovk {
namespace {

using enum TiffType;

// Serves twice: as the URI behind the "morvia:" prefix, and on its own as the alternative of key
// 16 in the metadata id map. One constant keeps the two equal.
constexpr const char* kHostNamespace = "urn:ovk-systems:morvia:1.0/";

// The prefix includes its colon, which makes a plain starts_with test exact. Without the colon,
// "xmp" would also match "xmpRights:UsageTerms" and give it the wrong URI.
struct Namespace {
    std::string_view prefix;
    // A C string rather than a view, because XmpProperty passes it on as a null-terminated
    // pointer.
    const char* uri;
};

// Named takes the first match, but the order of the rows does not matter: no prefix is the
// beginning of another, and "morvia:" and "morvia-rs:" already differ at their seventh character.
// A new prefix has to be entered here before a map row can use it.
constexpr Namespace kNamespaces[] = {
    {"xmp:", "http://ns.adobe.com/xap/1.0/"},
    {"dc:", "http://purl.org/dc/elements/1.1/"},
    {"photoshop:", "http://ns.adobe.com/photoshop/1.0/"},
    {"Iptc4xmpCore:", "http://iptc.org/std/Iptc4xmpCore/1.0/xmlns/"},
    {"xmpRights:", "http://ns.adobe.com/xap/1.0/rights/"},
    {"tiff:", "http://ns.adobe.com/tiff/1.0/"},
    {"exif:", "http://ns.adobe.com/exif/1.0/"},
    {"aux:", "http://ns.adobe.com/exif/1.0/aux/"},
    {"morvia:", kHostNamespace},
    {"morvia-rs:", "urn:ovk-systems:morvia:regions:1.0/"},
};

// The property in the namespace of its prefix. An unknown prefix does not compile.
constexpr XmpProperty Named(const char* name) {
    // Lets Exif pass its optional alternative straight through: a row without one gets a property
    // whose two pointers are both null.
    if (!name) return {};
    for (const Namespace& space : kNamespaces) {
        // The name keeps its prefix, so "dc:title" yields the URI of "dc:" together with
        // "dc:title", not "title". The pointer is the caller's own, which is fine for the string
        // literals used here because they live as long as the program.
        if (std::string_view(name).starts_with(space.prefix)) return {space.uri, name};
    }
    // A throw cannot be part of a constant expression, so reaching it while a constexpr table is
    // being built is a compile error. The check would move to run time if a table lost its
    // constexpr.
    throw std::invalid_argument(name);
}

// The shape of a property's value. A row takes one of these, so the separate flags that the
// helpers derive from it can never contradict each other. Exif has no flag for StructureField;
// only Iptc records it.
enum class Form { Plain, Array, LanguageAlternative, StructureField };

// Derives the flags from the record and the form. For example, (2, 25, "dc:subject", Form::Array)
// gets isInIim 1, isArray 1 and 0 for the other two flags, while any row of record 99 gets isInIim
// 0 because it has no counterpart in the IPTC application record.
constexpr IptcXmpMapEntry Iptc(WORD record, WORD dataset, const char* name, Form form = Form::Plain,
                               IptcKind kind = IptcKind::Text) {
    return {.record = record,
            .dataset = dataset,
            .kind = kind,
            .isInIim = record == kIptcApplicationRecord,
            .isStructureField = form == Form::StructureField,
            .property = Named(name),
            .isArray = form == Form::Array,
            .isLanguageAlternative = form == Form::LanguageAlternative};
}

// Only the dataset varies: the record is the XMP-only one and the structure is the same for every
// contact field. The pair of record and dataset has to equal that of a StructureField row in the
// IPTC map, since that is what ties the two tables together.
constexpr IptcContactXmpEntry Contact(WORD dataset) {
    return {kIptcXmpOnlyRecord, dataset, 0, Named("Iptc4xmpCore:CreatorContactInfo")};
}

// The key holds the TIFF type in its upper 16 bits and the tag in its lower 16, so one tag under
// two types makes two different keys, and a lookup has to use the type given in the row. The entry
// flag is stored as it is given. A language alternative is recorded in flagC, as this entry type
// has no field named for it.
constexpr XmpPropertyMapEntry Exif(TiffType type, WORD id, DWORD entryFlag, const char* name, Form form = Form::Plain,
                                   const char* alternative = nullptr) {
    return {.key = ExifXmpKey(type, id),
            .entryFlag = entryFlag,
            .property = Named(name),
            .alternative = Named(alternative),
            .isArray = form == Form::Array,
            .flagC = form == Form::LanguageAlternative};
}

// Written out without a helper because some rows set fields that the helpers do not offer. Key 1
// sets flagB, and the alternative of key 16 has a namespace but a null name, so a reader must test
// the two pointers of a property separately. The entry flag is left at 0 throughout.
constexpr XmpPropertyMapEntry kMetadataIdMap[] = {
    {.key = 1, .property = Named("morvia:dpp"), .alternative = Named("morvia:rpp"), .flagB = 1},
    {.key = 2, .property = Named("morvia:caption")},
    {.key = 3, .property = Named("morvia:datetime")},
    {.key = 4, .property = Named("morvia:author")},
    {.key = 5, .property = Named("xmp:Rating"), .alternative = Named("morvia:rating")},
    {.key = 6, .property = Named("morvia:tagged")},
    {.key = 7, .property = Named("morvia:notes")},
    {.key = 8, .property = Named("morvia:keywords"), .isArray = 1},
    {.key = 9, .property = Named("morvia:categories")},
    {.key = 10, .property = Named("morvia:image_edited")},
    {.key = 11, .property = Named("morvia:rawrppused")},
    {.key = 12, .property = Named("morvia:GPSLatitudeExist")},
    {.key = 13, .property = Named("morvia:GPSLongitudeExist")},
    {.key = 14, .property = Named("xmp:Label")},
    {.key = 15, .property = Named("morvia:collections")},
    {.key = 16, .property = Named("morvia:Snapshots"), .alternative = {kHostNamespace}, .isArray = 1},
    {.key = 17, .property = Named("morvia-rs:Regions"), .flagC = 1},
};

// Not sorted: datasets 4 and 12 follow 122, so a binary search would miss rows. A property can
// also occur twice, because an XMP date can hold date and time together while IPTC splits them:
// datasets 55 and 60 both lead to photoshop:DateCreated, and 62 and 63 to xmp:CreateDate. Of each
// pair only the first has the kind Date; the other is left as Text.
constexpr IptcXmpMapEntry kIptcMap[] = {
    Iptc(2, 5, "dc:title", Form::LanguageAlternative),
    Iptc(2, 7, "morvia:EditStatus"),
    Iptc(2, 10, "photoshop:Urgency", Form::Plain, IptcKind::Urgency),
    Iptc(2, 15, "photoshop:Category"),
    Iptc(2, 20, "photoshop:SupplementalCategories", Form::Array),
    Iptc(2, 22, "morvia:FixtureIdentifier"),
    Iptc(2, 25, "dc:subject", Form::Array),
    Iptc(2, 30, "morvia:ReleaseDate", Form::Plain, IptcKind::Date),
    Iptc(2, 35, "morvia:ReleaseTime"),
    Iptc(2, 40, "photoshop:Instructions"),
    Iptc(2, 55, "photoshop:DateCreated", Form::Plain, IptcKind::Date),
    Iptc(2, 60, "photoshop:DateCreated"),
    Iptc(2, 62, "xmp:CreateDate", Form::Plain, IptcKind::Date),
    Iptc(2, 63, "xmp:CreateDate"),
    Iptc(2, 65, "morvia:OriginatingProgram"),
    Iptc(2, 75, "morvia:ObjectCycle"),
    Iptc(2, 80, "dc:creator", Form::Array),
    Iptc(2, 85, "photoshop:AuthorsPosition"),
    Iptc(2, 90, "photoshop:City"),
    Iptc(2, 92, "Iptc4xmpCore:Location"),
    Iptc(2, 95, "photoshop:State"),
    Iptc(2, 100, "Iptc4xmpCore:CountryCode"),
    Iptc(2, 101, "photoshop:Country"),
    Iptc(2, 103, "photoshop:TransmissionReference"),
    Iptc(2, 105, "photoshop:Headline"),
    Iptc(2, 110, "photoshop:Credit"),
    Iptc(2, 115, "photoshop:Source"),
    Iptc(2, 116, "dc:rights", Form::LanguageAlternative),
    Iptc(2, 120, "dc:description", Form::LanguageAlternative),
    Iptc(2, 122, "photoshop:CaptionWriter"),
    Iptc(2, 4, "Iptc4xmpCore:IntellectualGenre"),
    Iptc(2, 12, "Iptc4xmpCore:SubjectCode", Form::Array),
    Iptc(99, 1, "Iptc4xmpCore:Scene", Form::Array),
    Iptc(99, 2, "xmpRights:UsageTerms", Form::LanguageAlternative),
    Iptc(99, 3, "Iptc4xmpCore:CiAdrExtadr", Form::StructureField),
    Iptc(99, 4, "Iptc4xmpCore:CiAdrCity", Form::StructureField),
    Iptc(99, 5, "Iptc4xmpCore:CiAdrCtry", Form::StructureField),
    Iptc(99, 6, "Iptc4xmpCore:CiEmailWork", Form::StructureField),
    Iptc(99, 7, "Iptc4xmpCore:CiTelWork", Form::StructureField),
    Iptc(99, 8, "Iptc4xmpCore:CiAdrPcode", Form::StructureField),
    Iptc(99, 9, "Iptc4xmpCore:CiAdrRegion", Form::StructureField),
    Iptc(99, 10, "Iptc4xmpCore:CiUrlWork", Form::StructureField),
};

// Datasets 3 to 10 are exactly the StructureField rows of record 99 above; datasets 1 and 2 of
// that record stand alone. A new structure field needs a row in both tables.
constexpr IptcContactXmpEntry kIptcContactMap[] = {Contact(3), Contact(4), Contact(5), Contact(6),
                                                   Contact(7), Contact(8), Contact(9), Contact(10)};

// Not sorted by tag, and several tags may share a property. A GPS coordinate takes two rows, such
// as Rational 45058 and Ascii 45057 for exif:GPSLatitude, since XMP writes the value and its
// hemisphere as one text. Likewise 36867 and 37521 both lead to exif:DateTimeOriginal. A search by
// property therefore has to expect more than one key.
constexpr XmpPropertyMapEntry kExifMap[] = {
    Exif(Ascii, 270, 0, "dc:description", Form::LanguageAlternative, "tiff:ImageDescription"),
    Exif(Ascii, 33432, 0, "dc:rights", Form::LanguageAlternative, "tiff:Copyright"),
    Exif(Ascii, 305, 1, "xmp:CreatorTool", Form::Plain, "tiff:Software"),
    Exif(Ascii, 36867, 0, "exif:DateTimeOriginal", Form::Plain, "photoshop:DateCreated"),
    Exif(Ascii, 37521, 0, "exif:DateTimeOriginal", Form::Plain, "photoshop:DateCreated"),
    Exif(Ascii, 36868, 0, "exif:DateTimeDigitized", Form::Plain, "xmp:CreateDate"),
    Exif(Ascii, 37522, 0, "exif:DateTimeDigitized", Form::Plain, "xmp:CreateDate"),
    Exif(Ascii, 306, 0, "xmp:ModifyDate", Form::Plain, "tiff:DateTime"),
    Exif(Ascii, 37520, 0, "xmp:ModifyDate", Form::Plain, "tiff:DateTime"),
    Exif(Rational, 45058, 0, "exif:GPSLatitude"),
    Exif(Ascii, 45057, 0, "exif:GPSLatitude"),
    Exif(Rational, 45060, 0, "exif:GPSLongitude"),
    Exif(Ascii, 45059, 0, "exif:GPSLongitude"),
    Exif(Rational, 45076, 0, "exif:GPSDestLatitude"),
    Exif(Ascii, 45075, 0, "exif:GPSDestLatitude"),
    Exif(Rational, 45078, 0, "exif:GPSDestLongitude"),
    Exif(Ascii, 45077, 0, "exif:GPSDestLongitude"),
    Exif(Rational, 45063, 0, "exif:GPSTimeStamp"),
    Exif(Ascii, 45085, 0, "exif:GPSTimeStamp"),
    Exif(Ascii, 271, 1, "tiff:Make"),
    Exif(Ascii, 272, 1, "tiff:Model"),
    Exif(Short, 274, 1, "tiff:Orientation"),
    Exif(Rational, 282, 1, "tiff:XResolution"),
    Exif(Rational, 283, 1, "tiff:YResolution"),
    Exif(Short, 296, 1, "tiff:ResolutionUnit"),
    Exif(Short, 531, 1, "tiff:YCbCrPositioning"),
    Exif(Rational, 33434, 1, "exif:ExposureTime"),
    Exif(Rational, 33437, 1, "exif:FNumber"),
    Exif(Short, 34850, 1, "exif:ExposureProgram"),
    Exif(Ascii, 34852, 1, "exif:SpectralSensitivity"),
    Exif(Ascii, 36864, 1, "exif:ExifVersion"),
    Exif(Rational, 37122, 1, "exif:CompressedBitsPerPixel"),
    Exif(Rational, 37377, 1, "exif:ShutterSpeedValue"),
    Exif(Rational, 37378, 1, "exif:ApertureValue"),
    Exif(Rational, 37379, 1, "exif:BrightnessValue"),
    Exif(Rational, 37380, 1, "exif:ExposureBiasValue"),
    Exif(Rational, 37381, 1, "exif:MaxApertureValue"),
    Exif(Rational, 37382, 1, "exif:SubjectDistance"),
    Exif(Short, 37383, 1, "exif:MeteringMode"),
    Exif(Short, 37384, 1, "exif:LightSource"),
    Exif(Rational, 37386, 1, "exif:FocalLength"),
    Exif(Undefined, 37510, 1, "exif:UserComment", Form::LanguageAlternative),
    Exif(Ascii, 40960, 1, "exif:FlashpixVersion"),
    Exif(Short, 40961, 1, "exif:ColorSpace"),
    Exif(Long, 40962, 1, "exif:PixelXDimension"),
    Exif(Long, 40963, 1, "exif:PixelYDimension"),
    Exif(Ascii, 40964, 1, "exif:RelatedSoundFile"),
    Exif(Rational, 41483, 1, "exif:FlashEnergy"),
    Exif(Rational, 41486, 1, "exif:FocalPlaneXResolution"),
    Exif(Rational, 41487, 1, "exif:FocalPlaneYResolution"),
    Exif(Short, 41488, 1, "exif:FocalPlaneResolutionUnit"),
    Exif(Rational, 41493, 1, "exif:ExposureIndex"),
    Exif(Short, 41495, 1, "exif:SensingMethod"),
    Exif(Undefined, 41728, 1, "exif:FileSource"),
    Exif(Undefined, 41729, 1, "exif:SceneType"),
    Exif(Short, 41985, 1, "exif:CustomRendered"),
    Exif(Short, 41986, 1, "exif:ExposureMode"),
    Exif(Short, 41987, 1, "exif:WhiteBalance"),
    Exif(Rational, 41988, 1, "exif:DigitalZoomRatio"),
    Exif(Short, 41989, 1, "exif:FocalLengthIn35mmFormat"),
    Exif(Short, 41990, 1, "exif:SceneCaptureType"),
    Exif(Short, 41991, 1, "exif:GainControl"),
    Exif(Short, 41992, 1, "exif:Contrast"),
    Exif(Short, 41993, 1, "exif:Saturation"),
    Exif(Short, 41994, 1, "exif:Sharpness"),
    Exif(Short, 41995, 1, "exif:DeviceSettingDescription"),
    Exif(Short, 41996, 1, "exif:SubjectDistanceRange"),
    Exif(Ascii, 42016, 1, "exif:ImageUniqueID"),
    Exif(Ascii, 42033, 1, "aux:SerialNumber"),
    Exif(Ascii, 42036, 1, "aux:Lens"),
    Exif(Byte, 45061, 0, "exif:GPSAltitudeRef"),
    Exif(Rational, 45062, 0, "exif:GPSAltitude"),
    Exif(Ascii, 45064, 0, "exif:GPSSatellites"),
    Exif(Ascii, 45065, 0, "exif:GPSStatus"),
    Exif(Ascii, 45066, 0, "exif:GPSMeasureMode"),
    Exif(Rational, 45067, 0, "exif:GPSDOP"),
    Exif(Rational, 45069, 0, "exif:GPSSpeed"),
    Exif(Ascii, 45068, 0, "exif:GPSSpeedRef"),
    Exif(Ascii, 45070, 0, "exif:GPSTrackRef"),
    Exif(Rational, 45071, 0, "exif:GPSTrack"),
    Exif(Ascii, 45072, 0, "exif:GPSImgDirectionRef"),
    Exif(Rational, 45073, 0, "exif:GPSImgDirection"),
    Exif(Ascii, 45074, 0, "exif:GPSMapDatum"),
    Exif(Ascii, 45079, 0, "exif:GPSDestBearingRef"),
    Exif(Rational, 45080, 0, "exif:GPSDestBearing"),
    Exif(Ascii, 45081, 0, "exif:GPSDestDistanceRef"),
    Exif(Rational, 45082, 0, "exif:GPSDestDistance"),
    Exif(Ascii, 45083, 0, "exif:GPSProcessingMethod"),
    Exif(Ascii, 45084, 0, "exif:GPSAreaInformation"),
    Exif(Short, 45086, 0, "exif:GPSDifferential"),
    Exif(Byte, 45056, 0, "exif:GPSVersionID"),
    Exif(Short, 259, 1, "tiff:Compression"),
    Exif(Short, 37385, 1, "exif:Flash"),
    Exif(Rational, 318, 1, "tiff:WhitePoint", Form::Array),
    Exif(Rational, 319, 1, "tiff:PrimaryChromaticities", Form::Array),
    Exif(Rational, 529, 1, "tiff:YCbCrCoefficients", Form::Array),
    Exif(Rational, 532, 1, "tiff:ReferenceBlackWhite", Form::Array),
    Exif(Short, 34855, 1, "exif:ISOSpeedRatings", Form::Array),
    Exif(Undefined, 37121, 1, "exif:ComponentsConfiguration", Form::Array),
    Exif(Long, 41492, 1, "exif:SubjectLocation", Form::Array),
    Exif(Short, 37396, 1, "exif:SubjectArea", Form::Array),
    Exif(Ascii, 315, 0, "dc:creator", Form::Array, "tiff:Artist"),
};

}  // namespace

std::span<const XmpPropertyMapEntry> MetadataIdXmpMap() {
    // The span takes its length from the array, so a row can be added without changing a count
    // anywhere.
    return kMetadataIdMap;
}

// A row is identified by record and dataset together. Dataset 5 alone is ambiguous: it is dc:title
// in record 2 and Iptc4xmpCore:CiAdrCtry in record 99.
std::span<const IptcXmpMapEntry> IptcXmpMap() {
    return kIptcMap;
}

std::span<const IptcContactXmpEntry> IptcContactXmpMap() {
    return kIptcContactMap;
}

std::span<const XmpPropertyMapEntry> ExifXmpMap() {
    return kExifMap;
}

}  // namespace ovk
