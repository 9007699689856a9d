{
  "Initializing...": "Başlatılıyor...",
  "Downloading...": "İndiriliyor...",
  "Reconnecting...": "Yeniden bağlanılıyor...",
  "Installing...": "Yükleniyor...",
  "Installation completed.": "Yükleme tamamlandı.",
  "Failed...": "Yükleme başarısız oldu.",
  "Change": "Değiştir",
  "Insufficient disk space. Please allocate disk space or change the install location and try again.": "Yetersiz disk alanı. Lütfen diskte yer açın veya yükleme konumunu değiştirip tekrar deneyin."
}
