{
  "Initializing...": "Menginisialisasi...",
  "Downloading...": "Mengunduh...",
  "Reconnecting...": "Menyambung ulang...",
  "Installing...": "Memasang...",
  "Installation completed.": "Pemasangan selesai.",
  "Failed...": "Pemasangan gagal.",
  "Change": "Ubah",
  "Insufficient disk space. Please allocate disk space or change the install location and try again.": "Ruang disk tidak cukup. Kosongkan ruang disk atau ubah lokasi pemasangan, lalu coba lagi."
}
