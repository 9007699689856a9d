{
  "INITIALIZING…": "INITIALIZING…",
  "Downloading...": "Downloading...",
  "Reconnecting...": "Reconnecting...",
  "Installing...": "Installing...",
  "Installation completed.": "Installation completed.",
  "Failed...": "Install failed.",
  "Change": "Change",
  "Insufficient disk space. Please allocate disk space or change the install location and try again.": "Insufficient disk space. Please allocate disk space or change the install location and try again."
}
