#pragma once

// The one routine that shows the program's messages: flags 0 give a transient note, any other flags a
// modal box whose buttons come from the text table. A character 0 in Msg separates lines.

#include <cstdint>
#include <string>

// The modal result (1 first button, 2 second button or Esc); 0 when a note was shown, 1 when notes
// are switched off.
int ShowMessageDlg(const std::string& Msg, std::uint16_t Flags);
