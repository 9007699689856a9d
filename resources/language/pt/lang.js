{
  "Initializing...": "Inicializando...",
  "Downloading...": "Baixando...",
  "Reconnecting...": "Reconectando...",
  "Installing...": "Instalando...",
  "Installation completed.": "Instalação concluída.",
  "Failed...": "Falha na instalação.",
  "Change": "Alterar",
  "Insufficient disk space. Please allocate disk space or change the install location and try again.": "Espaço em disco insuficiente. Libere espaço em disco ou altere o local de instalação e tente novamente."
}
