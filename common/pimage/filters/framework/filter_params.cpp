/*
 * Resets, compares and passes on the settings that every filter record shares, leaving a
 * subclass's own fields alone.
 */
#include "common/pimage/filters/framework/filter_params.h"

namespace ovk {
namespace {

// A tuple of references, so comparing copies nothing. A base field missing from this list is
// ignored by IsEqual.
auto BaseFields(const CFilterParams& params) {
    return std::tie(params.m_allowThreads, params.m_autoConvert, params.m_dest, params.m_bandStart, params.m_bandEnd,
                    params.m_progressCallback, params.m_progressContext, params.m_progressStart, params.m_progressEnd,
                    params.m_reserved1, params.m_allowInPlace, params.m_renderScale, params.m_reserved2);
}

}  // namespace

// CFilterParams is abstract, so a plain record supplies the defaults; the assignment copies only
// the base part.
void CFilterParams::Reset() {
    *this = CPlainFilterParams();
}

bool CFilterParams::IsEqual(const CFilterParams& other) const {
    return FieldsEqual(BaseFields(*this), BaseFields(other));
}

void CFilterParams::SetProgress(Progress progress) {
    m_progressCallback = progress.Callback();
    m_progressContext = progress.Context();
    m_progressStart = progress.Start();
    m_progressEnd = progress.End();
}

}  // namespace ovk
