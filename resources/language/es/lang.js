{
  "INITIALIZING…": "INICIALIZANDO…",
  "Downloading...": "Descargando...",
  "Reconnecting...": "Reconectando...",
  "Installing...": "Instalando...",
  "Installation completed.": "Instalación completada.",
  "Failed...": "Ha fallado...",
  "Change": "Cambiar",
  "Insufficient disk space. Please allocate disk space or change the install location and try again.": "Espacio en disco insuficiente. Libere espacio en el disco o cambie la ubicación de instalación e inténtelo de nuevo."
}
