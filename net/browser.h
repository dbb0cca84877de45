#pragma once

// Web pages opened in the user's browser. The browser is the desktop's opener found on the search
// path, else the program the settings name (`Settings.Browser.Path`); it is always started without a
// shell, with the page address as its one argument, and only for http and https addresses.

#include <string>
#include <string_view>

namespace net {

// The address is a web page (http or https, in any case). Anything else, an address from the network
// included, could start another handler or pass the browser an option.
bool isWebAddress(std::string_view address);

} // namespace net

// Browser/Path := the desktop's opener ("xdg-open" on the search path) or empty; true when found.
bool FindDefaultBrowser();

// Starts Browser/Path with the address as one argument (the desktop's URL handler when the path is
// empty); true when the program could be started. A non-web address starts nothing.
bool RunBrowser(const std::string& Url);

// Opens the page, with a short "running browser" window while the browser starts; when it cannot be
// started the user is asked for the browser's path, as often as he answers OK. True when the page
// was handed to a browser; false for a non-web address or when the user cancels. English selects
// the window's texts of the language for every language but French.
bool OpenUrl(const std::string& Url, bool English);
