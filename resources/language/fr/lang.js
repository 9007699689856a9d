{
  "Initializing...": "Initialisation...",
  "Downloading...": "Téléchargement...",
  "Reconnecting...": "Reconnexion...",
  "Installing...": "Installation...",
  "Installation completed.": "Installation terminée.",
  "Failed...": "Échec de l'installation.",
  "Change": "Modifier",
  "Insufficient disk space. Please allocate disk space or change the install location and try again.": "Espace disque insuffisant. Veuillez libérer de l'espace disque ou modifier l'emplacement d'installation, puis réessayer."
}
