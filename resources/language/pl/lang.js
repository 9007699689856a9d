{
  "Initializing...": "Inicjowanie...",
  "Downloading...": "Pobieranie...",
  "Reconnecting...": "Ponowne łączenie...",
  "Installing...": "Instalowanie...",
  "Installation completed.": "Instalacja zakończona.",
  "Failed...": "Instalacja nie powiodła się.",
  "Change": "Zmień",
  "Insufficient disk space. Please allocate disk space or change the install location and try again.": "Za mało miejsca na dysku. Zwolnij miejsce na dysku lub zmień lokalizację instalacji i spróbuj ponownie."
}
