{
  "Initializing...": "Initialisierung...",
  "Downloading...": "Wird heruntergeladen...",
  "Reconnecting...": "Verbindung wird wiederhergestellt...",
  "Installing...": "Wird installiert...",
  "Installation completed.": "Installation abgeschlossen.",
  "Failed...": "Installation fehlgeschlagen.",
  "Change": "Ändern",
  "Insufficient disk space. Please allocate disk space or change the install location and try again.": "Nicht genügend Speicherplatz. Bitte geben Sie Speicherplatz frei oder wählen Sie einen anderen Installationsort und versuchen Sie es erneut."
}
