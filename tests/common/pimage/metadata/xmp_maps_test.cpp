/*
 * Compares four tables that tie metadata fields to XMP properties with copies written out by hand:
 * the host's own fields, the IPTC datasets, the IPTC contact fields and the EXIF entries. Rows are
 * compared index by index, so their order counts as much as their content. NamespaceCheck judges
 * the property names: it looks up the prefix in kStandardNamespaces and otherwise remembers the
 * pair of prefix and URI. Each test makes its own checker, so this memory links the rows of one
 * test and not those of different tests.
 */
#include <gmock/gmock.h>

#include <array>
#include <map>
#include <string>
#include <string_view>

#include "common/pimage/metadata/xmp_maps.h"

namespace ovk {
namespace {

// A row has one value, so the forms exclude each other. The tests turn it into the separate flags
// of the tables: kArray, for instance, expects isArray to be 1 and the language alternative flag
// to be 0.
enum Form { kPlain, kArray, kLanguageAlternative, kStructureField };

// The published URIs of the standard XMP namespaces, by prefix. The maker's own two are checked apart.
const std::map<std::string_view, std::string_view> kStandardNamespaces = {
    {"xmp", "http://ns.adobe.com/xap/1.0/"},
    {"dc", "http://purl.org/dc/elements/1.1/"},
    {"photoshop", "http://ns.adobe.com/photoshop/1.0/"},
    {"Iptc4xmpCore", "http://iptc.org/std/Iptc4xmpCore/1.0/xmlns/"},
    {"xmpRights", "http://ns.adobe.com/xap/1.0/rights/"},
    {"tiff", "http://ns.adobe.com/tiff/1.0/"},
    {"exif", "http://ns.adobe.com/exif/1.0/"},
    {"aux", "http://ns.adobe.com/exif/1.0/aux/"},
};

// Serves failure messages, where either pointer may be null; a std::string must not be built from
// a null pointer, hence the "(none)".
std::string Show(const XmpProperty& property) {
    return std::string(property.namespaceUri ? property.namespaceUri : "(none)") + " " +
           (property.name ? property.name : "(none)");
}

// The namespace follows the prefix; null stands for none.
class NamespaceCheck {
public:
    // The expected name alone settles what the property must hold. Null demands that name and URI
    // are both null; anything else demands that exact name, prefix included, and a URI that suits
    // the prefix. The call is not const because Own records what it accepts.
    testing::AssertionResult operator()(const XmpProperty& property, const char* name) {
        if (!name) {
            if (!property.name && !property.namespaceUri) return testing::AssertionSuccess();
            return testing::AssertionFailure() << "expected none, got " << Show(property);
        }
        // The null test of the name comes first, since a string_view must not be built from a null
        // pointer. The test of the URI protects the conversion further down in the same way.
        if (!property.name || std::string_view(property.name) != name || !property.namespaceUri) {
            return testing::AssertionFailure() << "expected " << name << ", got " << Show(property);
        }
        // "dc:title" gives "dc". The view points into name and needs no copy, because Own makes
        // one before it stores anything.
        const std::string_view prefix = std::string_view(name).substr(0, std::string_view(name).find(':'));
        const std::string_view uri = property.namespaceUri;
        if (const auto standard = kStandardNamespaces.find(prefix); standard != kStandardNamespaces.end()) {
            if (uri == standard->second) return testing::AssertionSuccess();
            return testing::AssertionFailure() << name << " in " << uri;
        }
        return Own(prefix, uri);
    }

    // The maker's namespaces: one URI for each prefix, none of them standard.
    testing::AssertionResult Own(std::string_view prefix, std::string_view uri) {
        for (const auto& [standardPrefix, standardUri] : kStandardNamespaces) {
            if (uri == standardUri) return testing::AssertionFailure() << prefix << " in " << uri;
        }
        for (const auto& [otherPrefix, otherUri] : m_own) {
            // Fails if one half of the pair matches and the other does not. With prefix P stored
            // beside URI U, both P with V and Q with U fail, while P with U and Q with V pass. So
            // a prefix cannot change its URI, and two prefixes cannot share one.
            if ((otherPrefix == prefix) != (otherUri == uri)) {
                return testing::AssertionFailure()
                       << prefix << " in " << uri << " beside " << otherPrefix << " in " << otherUri;
            }
        }
        // An accepted pair is all that gets here. If it is already stored, emplace changes
        // nothing, so the same prefix may come up in many rows.
        m_own.emplace(prefix, uri);
        return testing::AssertionSuccess();
    }

private:
    std::map<std::string, std::string> m_own;
};

TEST(XmpMaps, TheHostsFieldsMapToTheirProperties) {
    const struct {
        // A null alternative means that the row has none, in name and URI alike. The numbers a, b
        // and c are the expected isArray, flagB and flagC.
        const char *property, *alternative;
        DWORD a, b, c;
    } expected[] = {
        {"morvia:dpp", "morvia:rpp", 0, 1, 0},
        {"morvia:caption", nullptr, 0, 0, 0},
        {"morvia:datetime", nullptr, 0, 0, 0},
        {"morvia:author", nullptr, 0, 0, 0},
        {"xmp:Rating", "morvia:rating", 0, 0, 0},
        {"morvia:tagged", nullptr, 0, 0, 0},
        {"morvia:notes", nullptr, 0, 0, 0},
        {"morvia:keywords", nullptr, 1, 0, 0},
        {"morvia:categories", nullptr, 0, 0, 0},
        {"morvia:image_edited", nullptr, 0, 0, 0},
        {"morvia:rawrppused", nullptr, 0, 0, 0},
        {"morvia:GPSLatitudeExist", nullptr, 0, 0, 0},
        {"morvia:GPSLongitudeExist", nullptr, 0, 0, 0},
        {"xmp:Label", nullptr, 0, 0, 0},
        {"morvia:collections", nullptr, 0, 0, 0},
        {"morvia:Snapshots", nullptr, 1, 0, 0},
        {"morvia-rs:Regions", nullptr, 0, 0, 1},
    };
    // One checker serves the whole loop, which is what holds the maker's prefixes in later rows to
    // the URIs seen in earlier ones.
    NamespaceCheck check;
    const auto map = MetadataIdXmpMap();
    // The loop takes its bound from the map and indexes expected with it, so the sizes must agree
    // before it starts.
    ASSERT_EQ(map.size(), std::size(expected));
    for (std::size_t i = 0; i < map.size(); ++i) {
        SCOPED_TRACE(i + 1);
        const XmpPropertyMapEntry& row = map[i];
        const auto& e = expected[i];
        EXPECT_EQ(row.key, static_cast<LONG>(i + 1));
        EXPECT_EQ(row.entryFlag, 0u);
        EXPECT_TRUE(check(row.property, e.property));
        // Row 16 has an alternative with a URI but no name. The checker accepts both or neither
        // and would reject it, so the name is tested for null here and the URI goes straight to
        // Own. The assertion in between keeps a null pointer from becoming a string_view.
        if (i + 1 == 16) {
            EXPECT_EQ(row.alternative.name, nullptr);
            ASSERT_NE(row.alternative.namespaceUri, nullptr);
            EXPECT_TRUE(check.Own("morvia", row.alternative.namespaceUri));
        } else {
            EXPECT_TRUE(check(row.alternative, e.alternative));
        }
        // The outer parentheses are needed because the preprocessor would otherwise split the
        // macro's arguments at the commas inside the braces. DWORD{0} gives the last element the
        // type of the others, without which the array type could not be deduced.
        EXPECT_EQ((std::array{row.isArray, row.flagB, row.flagC, row.flagD}), (std::array{e.a, e.b, e.c, DWORD{0}}));
    }
}

TEST(XmpMaps, IptcDatasetsMapToTheirPropertiesAndContactFieldsToTheirStructure) {
    // These are compared with the number behind row.kind; rows that name no kind expect 0.
    constexpr DWORD kUrgency = 1, kDate = 4;
    const struct {
        // Rows that stop after the property are plain and of kind 0 through the default
        // initialisers. Datasets can share a property: 2:55 and 2:60 both map to
        // photoshop:DateCreated, and of these two 2:55 alone expects kDate. A property name
        // therefore does not identify a row.
        WORD record, dataset;
        const char* property;
        Form form = kPlain;
        DWORD kind = 0;
    } expected[] = {
        {2, 5, "dc:title", kLanguageAlternative},
        {2, 7, "morvia:EditStatus"},
        {2, 10, "photoshop:Urgency", kPlain, kUrgency},
        {2, 15, "photoshop:Category"},
        {2, 20, "photoshop:SupplementalCategories", kArray},
        {2, 22, "morvia:FixtureIdentifier"},
        {2, 25, "dc:subject", kArray},
        {2, 30, "morvia:ReleaseDate", kPlain, kDate},
        {2, 35, "morvia:ReleaseTime"},
        {2, 40, "photoshop:Instructions"},
        {2, 55, "photoshop:DateCreated", kPlain, kDate},
        {2, 60, "photoshop:DateCreated"},
        {2, 62, "xmp:CreateDate", kPlain, kDate},
        {2, 63, "xmp:CreateDate"},
        {2, 65, "morvia:OriginatingProgram"},
        {2, 75, "morvia:ObjectCycle"},
        {2, 80, "dc:creator", kArray},
        {2, 85, "photoshop:AuthorsPosition"},
        {2, 90, "photoshop:City"},
        {2, 92, "Iptc4xmpCore:Location"},
        {2, 95, "photoshop:State"},
        {2, 100, "Iptc4xmpCore:CountryCode"},
        {2, 101, "photoshop:Country"},
        {2, 103, "photoshop:TransmissionReference"},
        {2, 105, "photoshop:Headline"},
        {2, 110, "photoshop:Credit"},
        {2, 115, "photoshop:Source"},
        {2, 116, "dc:rights", kLanguageAlternative},
        {2, 120, "dc:description", kLanguageAlternative},
        {2, 122, "photoshop:CaptionWriter"},
        {2, 4, "Iptc4xmpCore:IntellectualGenre"},
        {2, 12, "Iptc4xmpCore:SubjectCode", kArray},
        {99, 1, "Iptc4xmpCore:Scene", kArray},
        {99, 2, "xmpRights:UsageTerms", kLanguageAlternative},
        {99, 3, "Iptc4xmpCore:CiAdrExtadr", kStructureField},
        {99, 4, "Iptc4xmpCore:CiAdrCity", kStructureField},
        {99, 5, "Iptc4xmpCore:CiAdrCtry", kStructureField},
        {99, 6, "Iptc4xmpCore:CiEmailWork", kStructureField},
        {99, 7, "Iptc4xmpCore:CiTelWork", kStructureField},
        {99, 8, "Iptc4xmpCore:CiAdrPcode", kStructureField},
        {99, 9, "Iptc4xmpCore:CiAdrRegion", kStructureField},
        {99, 10, "Iptc4xmpCore:CiUrlWork", kStructureField},
    };
    NamespaceCheck check;
    const auto map = IptcXmpMap();
    ASSERT_EQ(map.size(), std::size(expected));
    for (std::size_t i = 0; i < map.size(); ++i) {
        const IptcXmpMapEntry& row = map[i];
        const auto& e = expected[i];
        SCOPED_TRACE(testing::Message() << e.record << ':' << e.dataset);
        EXPECT_EQ((std::pair{row.record, row.dataset}), (std::pair{e.record, e.dataset}));
        EXPECT_EQ(static_cast<DWORD>(row.kind), e.kind);
        // Depends on the record alone: 2:5 expects 1 and 99:1 expects 0.
        EXPECT_EQ(row.isInIim, e.record == 2 ? 1u : 0u);
        // The form is spread over three flags, this one and the two at the end of the loop. A
        // plain row expects all three to be 0, the other forms exactly one to be 1.
        EXPECT_EQ(row.isStructureField, e.form == kStructureField ? 1u : 0u);
        EXPECT_TRUE(check(row.property, e.property));
        EXPECT_EQ(row.isArray, e.form == kArray ? 1u : 0u);
        EXPECT_EQ(row.isLanguageAlternative, e.form == kLanguageAlternative ? 1u : 0u);
    }

    const auto contacts = IptcContactXmpMap();
    ASSERT_EQ(contacts.size(), 8u);
    for (std::size_t i = 0; i < contacts.size(); ++i) {
        SCOPED_TRACE(i);
        // The index gives the dataset: row 0 is 99:3 and row 7 is 99:10. These are the rows marked
        // kStructureField in the table above, so a further contact field has to be added in both
        // places, and to the count of 8.
        EXPECT_EQ((std::pair{contacts[i].record, contacts[i].dataset}), (std::pair{WORD{99}, WORD(3 + i)}));
        EXPECT_EQ(contacts[i].reserved, 0u);
        EXPECT_TRUE(check(contacts[i].structure, "Iptc4xmpCore:CreatorContactInfo"));
    }
}

TEST(XmpMaps, ExifEntriesMapByTypeAndIdToTheirProperties) {
    // The field type numbers of TIFF, which EXIF shares. They form the upper half of the keys, so
    // their values matter.
    enum : WORD { Byte = 1, Ascii = 2, Short = 3, Long = 4, Rational = 5, Undefined = 7 };
    // f is the expected entryFlag. The GPS ids are the standard GPS tag numbers plus 45056:
    // GPSLatitude is tag 2, hence 45058, and its reference is tag 1, hence 45057. For latitudes
    // and longitudes the value and its reference map to one property, while the altitude and its
    // reference have one each.
    const struct {
        WORD type, id;
        DWORD f;
        const char* property;
        Form form = kPlain;
        const char* alternative = nullptr;
    } expected[] = {
        {Ascii, 270, 0, "dc:description", kLanguageAlternative, "tiff:ImageDescription"},
        {Ascii, 33432, 0, "dc:rights", kLanguageAlternative, "tiff:Copyright"},
        {Ascii, 305, 1, "xmp:CreatorTool", kPlain, "tiff:Software"},
        {Ascii, 36867, 0, "exif:DateTimeOriginal", kPlain, "photoshop:DateCreated"},
        {Ascii, 37521, 0, "exif:DateTimeOriginal", kPlain, "photoshop:DateCreated"},
        {Ascii, 36868, 0, "exif:DateTimeDigitized", kPlain, "xmp:CreateDate"},
        {Ascii, 37522, 0, "exif:DateTimeDigitized", kPlain, "xmp:CreateDate"},
        {Ascii, 306, 0, "xmp:ModifyDate", kPlain, "tiff:DateTime"},
        {Ascii, 37520, 0, "xmp:ModifyDate", kPlain, "tiff:DateTime"},
        {Rational, 45058, 0, "exif:GPSLatitude"},
        {Ascii, 45057, 0, "exif:GPSLatitude"},
        {Rational, 45060, 0, "exif:GPSLongitude"},
        {Ascii, 45059, 0, "exif:GPSLongitude"},
        {Rational, 45076, 0, "exif:GPSDestLatitude"},
        {Ascii, 45075, 0, "exif:GPSDestLatitude"},
        {Rational, 45078, 0, "exif:GPSDestLongitude"},
        {Ascii, 45077, 0, "exif:GPSDestLongitude"},
        {Rational, 45063, 0, "exif:GPSTimeStamp"},
        {Ascii, 45085, 0, "exif:GPSTimeStamp"},
        {Ascii, 271, 1, "tiff:Make", kPlain},
        {Ascii, 272, 1, "tiff:Model", kPlain},
        {Short, 274, 1, "tiff:Orientation", kPlain},
        {Rational, 282, 1, "tiff:XResolution", kPlain},
        {Rational, 283, 1, "tiff:YResolution", kPlain},
        {Short, 296, 1, "tiff:ResolutionUnit", kPlain},
        {Short, 531, 1, "tiff:YCbCrPositioning", kPlain},
        {Rational, 33434, 1, "exif:ExposureTime", kPlain},
        {Rational, 33437, 1, "exif:FNumber", kPlain},
        {Short, 34850, 1, "exif:ExposureProgram", kPlain},
        {Ascii, 34852, 1, "exif:SpectralSensitivity", kPlain},
        {Ascii, 36864, 1, "exif:ExifVersion", kPlain},
        {Rational, 37122, 1, "exif:CompressedBitsPerPixel", kPlain},
        {Rational, 37377, 1, "exif:ShutterSpeedValue", kPlain},
        {Rational, 37378, 1, "exif:ApertureValue", kPlain},
        {Rational, 37379, 1, "exif:BrightnessValue", kPlain},
        {Rational, 37380, 1, "exif:ExposureBiasValue", kPlain},
        {Rational, 37381, 1, "exif:MaxApertureValue", kPlain},
        {Rational, 37382, 1, "exif:SubjectDistance", kPlain},
        {Short, 37383, 1, "exif:MeteringMode", kPlain},
        {Short, 37384, 1, "exif:LightSource", kPlain},
        {Rational, 37386, 1, "exif:FocalLength", kPlain},
        {Undefined, 37510, 1, "exif:UserComment", kLanguageAlternative},
        {Ascii, 40960, 1, "exif:FlashpixVersion", kPlain},
        {Short, 40961, 1, "exif:ColorSpace", kPlain},
        {Long, 40962, 1, "exif:PixelXDimension", kPlain},
        {Long, 40963, 1, "exif:PixelYDimension", kPlain},
        {Ascii, 40964, 1, "exif:RelatedSoundFile", kPlain},
        {Rational, 41483, 1, "exif:FlashEnergy", kPlain},
        {Rational, 41486, 1, "exif:FocalPlaneXResolution", kPlain},
        {Rational, 41487, 1, "exif:FocalPlaneYResolution", kPlain},
        {Short, 41488, 1, "exif:FocalPlaneResolutionUnit", kPlain},
        {Rational, 41493, 1, "exif:ExposureIndex", kPlain},
        {Short, 41495, 1, "exif:SensingMethod", kPlain},
        {Undefined, 41728, 1, "exif:FileSource", kPlain},
        {Undefined, 41729, 1, "exif:SceneType", kPlain},
        {Short, 41985, 1, "exif:CustomRendered", kPlain},
        {Short, 41986, 1, "exif:ExposureMode", kPlain},
        {Short, 41987, 1, "exif:WhiteBalance", kPlain},
        {Rational, 41988, 1, "exif:DigitalZoomRatio", kPlain},
        {Short, 41989, 1, "exif:FocalLengthIn35mmFormat", kPlain},
        {Short, 41990, 1, "exif:SceneCaptureType", kPlain},
        {Short, 41991, 1, "exif:GainControl", kPlain},
        {Short, 41992, 1, "exif:Contrast", kPlain},
        {Short, 41993, 1, "exif:Saturation", kPlain},
        {Short, 41994, 1, "exif:Sharpness", kPlain},
        {Short, 41995, 1, "exif:DeviceSettingDescription", kPlain},
        {Short, 41996, 1, "exif:SubjectDistanceRange", kPlain},
        {Ascii, 42016, 1, "exif:ImageUniqueID", kPlain},
        {Ascii, 42033, 1, "aux:SerialNumber", kPlain},
        {Ascii, 42036, 1, "aux:Lens", kPlain},
        {Byte, 45061, 0, "exif:GPSAltitudeRef", kPlain},
        {Rational, 45062, 0, "exif:GPSAltitude", kPlain},
        {Ascii, 45064, 0, "exif:GPSSatellites", kPlain},
        {Ascii, 45065, 0, "exif:GPSStatus", kPlain},
        {Ascii, 45066, 0, "exif:GPSMeasureMode", kPlain},
        {Rational, 45067, 0, "exif:GPSDOP", kPlain},
        {Rational, 45069, 0, "exif:GPSSpeed", kPlain},
        {Ascii, 45068, 0, "exif:GPSSpeedRef", kPlain},
        {Ascii, 45070, 0, "exif:GPSTrackRef", kPlain},
        {Rational, 45071, 0, "exif:GPSTrack", kPlain},
        {Ascii, 45072, 0, "exif:GPSImgDirectionRef", kPlain},
        {Rational, 45073, 0, "exif:GPSImgDirection", kPlain},
        {Ascii, 45074, 0, "exif:GPSMapDatum", kPlain},
        {Ascii, 45079, 0, "exif:GPSDestBearingRef", kPlain},
        {Rational, 45080, 0, "exif:GPSDestBearing", kPlain},
        {Ascii, 45081, 0, "exif:GPSDestDistanceRef", kPlain},
        {Rational, 45082, 0, "exif:GPSDestDistance", kPlain},
        {Ascii, 45083, 0, "exif:GPSProcessingMethod", kPlain},
        {Ascii, 45084, 0, "exif:GPSAreaInformation", kPlain},
        {Short, 45086, 0, "exif:GPSDifferential", kPlain},
        {Byte, 45056, 0, "exif:GPSVersionID", kPlain},
        {Short, 259, 1, "tiff:Compression", kPlain},
        {Short, 37385, 1, "exif:Flash", kPlain},
        {Rational, 318, 1, "tiff:WhitePoint", kArray},
        {Rational, 319, 1, "tiff:PrimaryChromaticities", kArray},
        {Rational, 529, 1, "tiff:YCbCrCoefficients", kArray},
        {Rational, 532, 1, "tiff:ReferenceBlackWhite", kArray},
        {Short, 34855, 1, "exif:ISOSpeedRatings", kArray},
        {Undefined, 37121, 1, "exif:ComponentsConfiguration", kArray},
        {Long, 41492, 1, "exif:SubjectLocation", kArray},
        {Short, 37396, 1, "exif:SubjectArea", kArray},
        {Ascii, 315, 0, "dc:creator", kArray, "tiff:Artist"},
    };
    NamespaceCheck check;
    const auto map = ExifXmpMap();
    ASSERT_EQ(map.size(), std::size(expected));
    for (std::size_t i = 0; i < map.size(); ++i) {
        const XmpPropertyMapEntry& row = map[i];
        const auto& e = expected[i];
        SCOPED_TRACE(testing::Message() << e.type << '/' << e.id);
        // The type fills the upper 16 bits and the id the lower 16: Ascii 270 gives 2 * 65536 +
        // 270 = 131342. The same id under another type would be a different key.
        EXPECT_EQ(row.key, static_cast<LONG>(e.type) << 16 | e.id);
        EXPECT_EQ(row.entryFlag, e.f);
        EXPECT_TRUE(check(row.property, e.property));
        EXPECT_TRUE(check(row.alternative, e.alternative));
        // In this table flagC goes with language alternatives, while flagB and flagD are expected
        // to be 0. The array type is spelled out because it could not be deduced from a mix of
        // bool and int; a true comparison converts to 1.
        EXPECT_EQ((std::array{row.isArray, row.flagB, row.flagC, row.flagD}),
                  (std::array<DWORD, 4>{e.form == kArray, 0, e.form == kLanguageAlternative, 0}));
    }
}

}  // namespace
}  // namespace ovk
