#pragma once

#include <atspi/atspi-constants.h>
#include <string>

namespace skerra::atspi {

// The accessibility port's role vocabulary for AT-SPI roles.
namespace AtspiRoles {

// "AXStaticText", "AXTextArea", ... for the roles the capture reacts to; any other role gets
// a distinct string of its own made from its AT-SPI name ("scroll pane" -> "AXScrollPane").
// `multiLine` is the element's multi-line state, which tells text areas from fields.
std::u16string axRole(AtspiRole role, bool multiLine);

// "AXSecureTextField" for password fields, empty otherwise.
std::u16string axSubrole(AtspiRole role);

} // namespace AtspiRoles

} // namespace skerra::atspi
