/*
 * Writes a clone or heal stroke as one run of text and reads it back. Writer and reader share a
 * fixed field order with no names in the text, so a field added to one must go into the other at
 * the same place.
 */
#include "common/pimage/develop/retouch/repair_instructions.h"

#include "platform/resources.h"

namespace ovk {
namespace {

constexpr unsigned kDisplayNameId = 8828;
constexpr int kDecimals = 6;

}  // namespace

CRepairToolInstructions::CRepairToolInstructions() {
    Name = L"Repair";
    DisplayName = LoadString(platform::ProgramModule(), kDisplayNameId);
    Param5 = kCloneTool;
    Param6 = 4;
    Param7 = 2;
}

// Param6 and Param7 are not written. A stroke that is read back keeps what its object already
// held, which for a new one is the constructor's 4 and 2.
std::wstring CRepairToolInstructions::ToString() const {
    std::wstring text = FormatStrokePoints(Points, kDecimals);
    for (const float value : {Param1, Param2}) text += FormatFixed(value, kDecimals) + L", ";
    text += std::to_wstring(Param5) + L", ";
    for (const StrokePoint anchor : {m_sourcePoint, m_targetPoint}) text += FormatStrokePoint(anchor, kDecimals);
    return text + std::to_wstring(Param9);
}

bool CRepairToolInstructions::FromString(std::wstring_view text) {
    StrokeReader reader(text);
    if (!reader.ReadPoints(Points) ||
        !reader.Read(Param1, Param2, Param5, m_sourcePoint.x, m_sourcePoint.y, m_targetPoint.x, m_targetPoint.y)) {
        return false;
    }
    Param9 = reader.ReadOr(kDefaultValue);
    return true;
}

std::shared_ptr<DrawingInstruction> CRepairToolInstructions::Clone() const {
    return std::make_shared<CRepairToolInstructions>(*this);
}

}  // namespace ovk
