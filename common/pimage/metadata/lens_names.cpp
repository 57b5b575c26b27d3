#include "common/pimage/metadata/lens_names.h"

namespace ovk {
namespace {

constexpr LensNameEntry kPentax[] = {
    {0x0000, L"M-42 or No Lens"},
    {0x0100, L"K-M Lens"},
    {0x0200, L"A Series Lens"},
    {0x0300, L"SIGMA"},
    {0x0311, L"smc PENTAX-FA SOFT 85mm F2.8"},
    {0x0317, L"smc PENTAX-F 100-300mm F4.5-5.6"},
    {0x0317, L"Sigma AF 28-300mm F3.5-5.6 DL IF"},
    {0x0317, L"Sigma AF 28-300mm F3.5-6.3 DG IF Macro"},
    {0x0317, L"Tokina 80-200mm F2.8 ATX-Pro"},
    {0x3503, L"smc PENTAX-FA 28-80mm F3.5-5.6 AL"},
    {0x0900, L"645 Manual Lens"},
    {0x1500, L"Pentax Q manual lens"},
    {0x1605, L"05 Toy Lens Telephoto 18mm F8"},
};

constexpr LensNameEntry kMinoltaSony[] = {
    {0, L"Minolta AF 28 - 85mm F3.5 - 4.5 New"},
    {1, L"Minolta AF 80 - 200mm F2.8 HS - APO G"},
    {6118, L"Canon EF Adapter"},
    {6553, L"E - Mount, T - Mount, no lens"},
    {6553, L"Helios 44 - 2 58mm F2.0"},
    {65535, L"E - Mount, T - Mount, no lens"},
    {65535, L"Helios 44 - 2 58mm F2.0"},
};

constexpr LensNameEntry kSamsungNX[] = {
    {0, L"Built - in or Manual Lens"},
    {1, L"Samsung NX 30mm F2 Pancake"},
    {2, L"Samsung NX 18 - 55mm F3.5 - 5.6 OIS"},
    {3, L"Samsung NX 50 - 200mm F4 - 5.6 ED OIS"},
    {4, L"Samsung NX 20 - 50mm F3.5 - 5.6 ED"},
    {5, L"Samsung NX 20mm F2.8 Pancake"},
    {6, L"Samsung NX 18 - 200mm F3.5 - 6.3 ED OIS"},
    {7, L"Samsung NX 60mm F2.8 Macro ED OIS SSA"},
    {8, L"Samsung NX 16mm F2.4 Pancake"},
    {9, L"Samsung NX 85mm F1.4 ED SSA"},
    {10, L"Samsung NX 45mm F1.8"},
    {11, L"Samsung NX 45mm F1.8 2D / 3D"},
    {12, L"Samsung NX 12 - 24mm F4 - 5.6 ED"},
    {13, L"Samsung NX 16 - 50mm F2 - 2.8 S ED OIS"},
    {14, L"Samsung NX 10mm F3.5 Fisheye"},
    {15, L"Samsung NX 16 - 50mm F3.5 - 5.6 Power Zoom ED OIS"},
    {20, L"Samsung NX 50 - 150mm F2.8 S ED OIS"},
    {21, L"Samsung NX 300mm F2.8 ED OIS"},
};

constexpr NikonLensNameEntry kNikon[] = {
    {0x0000000000000001, L"Manual Lens No CPU"},
    {0x000000000000E112, L"TC - 17E II"},
    {0x000000000000F10C, L"TC - 14E[II] or Sigma APO Tele Converter 1.4x EX DG or Kenko Teleplus PRO 300 DG 1.4x"},
    {0x0000484853530001, L"Loreo 40mm F11 - 22 3D Lens in a Cap 9005"},
    {0x07A481C024247E06, L"Tokina AT - X 11 - 20 F2.8 PRO DX(AF 11 - 20mm f / 2.8)"},
    {0xFE5464642424DF0E, L"Tamron SP 90mm f / 2.8 Di VC USD Macro 1:1 (F004)"},
};

constexpr LensNameEntry kCanon[] = {
    {1, L"Canon EF 50mm f/1.8"},
    {4, L"Canon EF 35-105mm f/3.5-4.5"},
    {4, L"Sigma UC Zoom 35-135mm f/4-5.6"},
    {4156, L"Canon EF 50mm f/1.8 STM"},
    {36912, L"Canon EF-S 18-135mm f/3.5-5.6 IS USM"},
    {65535, L"n/a"},
};

}  // namespace

std::span<const LensNameEntry> PentaxLensNames() {
    return kPentax;
}

std::span<const LensNameEntry> MinoltaSonyLensNames() {
    return kMinoltaSony;
}

std::span<const LensNameEntry> SamsungNXLensNames() {
    return kSamsungNX;
}

std::span<const NikonLensNameEntry> NikonLensNames() {
    return kNikon;
}

std::span<const LensNameEntry> CanonLensNames() {
    return kCanon;
}

}  // namespace ovk
