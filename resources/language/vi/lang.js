{
  "Initializing...": "Đang khởi tạo...",
  "Downloading...": "Đang tải xuống...",
  "Reconnecting...": "Đang kết nối lại...",
  "Installing...": "Đang cài đặt...",
  "Installation completed.": "Cài đặt hoàn tất.",
  "Failed...": "Cài đặt thất bại.",
  "Change": "Thay đổi",
  "Insufficient disk space. Please allocate disk space or change the install location and try again.": "Không đủ dung lượng ổ đĩa. Vui lòng giải phóng dung lượng ổ đĩa hoặc thay đổi vị trí cài đặt rồi thử lại."
}
