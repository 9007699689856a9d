{
  "Initializing...": "Инициализация...",
  "Downloading...": "Загрузка...",
  "Reconnecting...": "Переподключение...",
  "Installing...": "Установка...",
  "Installation completed.": "Установка завершена.",
  "Failed...": "Ошибка установки.",
  "Change": "Изменить",
  "Insufficient disk space. Please allocate disk space or change the install location and try again.": "Недостаточно места на диске. Освободите место на диске или выберите другую папку для установки и повторите попытку."
}
