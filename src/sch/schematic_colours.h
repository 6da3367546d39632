/*
 * Hands the drawing code hex colours and stroke widths in millimetres as compile-time constants;
 * the renderer pastes colours into quoted SVG attributes as they stand, so a new value must need
 * no escaping.
 */
#pragma once
// The schematic drawing's colours and line widths, in one place.
namespace lumo {

inline constexpr const char* kBackground = "#0c130f";
inline constexpr const char* kPageColour = "#2c3d33";
inline constexpr const char* kWireColour = "#4f8f6f";
inline constexpr double kWireWidth = 0.18;
// Bus lines only; append_buses draws bus entries in the wire colour and width.
inline constexpr const char* kBusColour = "#4f7fd0";
inline constexpr double kBusWidth = 0.32;
inline constexpr const char* kJunctionColour = "#7fd9b0";
// 36 × 0.0254 mm = 0.9144 mm. It applies when a junction's own diameter is not above 0.
inline constexpr double kJunctionDiameter = 0.9144;  // KiCad's 36 mil
inline constexpr const char* kNoConnectColour = "#5f86d8";
inline constexpr const char* kSymbolColour = "#d7c690";
inline constexpr const char* kSymbolFill = "#1f2a22";
inline constexpr const char* kPinColour = "#7fd9b0";
inline constexpr const char* kPinNameColour = "#8fd0b8";
inline constexpr const char* kPinNumberColour = "#7f9a90";
inline constexpr const char* kReferenceColour = "#f2d060";
inline constexpr const char* kValueColour = "#9fb0a8";
inline constexpr const char* kPowerNameColour = "#e08a7a";
inline constexpr const char* kLocalLabelColour = "#e8e4d0";
inline constexpr const char* kGlobalLabelColour = "#e8a060";
inline constexpr const char* kHierarchicalLabelColour = "#c8a0e8";
inline constexpr const char* kNoteColour = "#8fa8d8";
inline constexpr const char* kSheetColour = "#c8a0e8";
inline constexpr const char* kSheetFill = "#151e19";

}  // namespace lumo
