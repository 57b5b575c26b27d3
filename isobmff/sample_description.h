// How a track's samples are coded and where they are stored.
#pragma once

#include "isobmff/container.h"

ISOBMFF_WRAPPED_CLASS(STSD);
ISOBMFF_WRAPPED_CLASS(DREF);
ISOBMFF_WRAPPED_CLASS(URL);
ISOBMFF_WRAPPED_CLASS(URN);

namespace ISOBMFF {

// The sample entries.
class STSD : public FullContainerBox<STSD> {
public:
    struct IMPL;

    STSD() : FullContainerBox("stsd") {}

    void ReadData(Parser& parser, BinaryStream& stream) override;
};

// The data entries.
class DREF : public FullContainerBox<DREF> {
public:
    struct IMPL;

    DREF() : FullContainerBox("dref") {}

    void ReadData(Parser& parser, BinaryStream& stream) override;
};

// A data entry; its location is not read. Bit 0 of the flags means that the data is in this file.
class URL : public FullBox, public ovk::ImplObject<URL> {
public:
    struct IMPL;

    URL() : FullBox("url ") {}
};

// A data entry; its name and location are not read.
class URN : public FullBox, public ovk::ImplObject<URN> {
public:
    struct IMPL;

    URN() : FullBox("urn ") {}
};

}  // namespace ISOBMFF
