{
  "Initializing...": "Inizializzazione...",
  "Downloading...": "Download in corso...",
  "Reconnecting...": "Riconnessione...",
  "Installing...": "Installazione in corso...",
  "Installation completed.": "Installazione completata.",
  "Failed...": "Installazione non riuscita.",
  "Change": "Cambia",
  "Insufficient disk space. Please allocate disk space or change the install location and try again.": "Spazio su disco insufficiente. Libera spazio su disco o cambia il percorso di installazione e riprova."
}
