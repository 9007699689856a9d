{
  "Initializing...": "초기화 중...",
  "Downloading...": "다운로드 중...",
  "Reconnecting...": "다시 연결하는 중...",
  "Installing...": "설치 중...",
  "Installation completed.": "설치가 완료되었습니다.",
  "Failed...": "설치에 실패했습니다.",
  "Change": "변경",
  "Insufficient disk space. Please allocate disk space or change the install location and try again.": "디스크 공간이 부족합니다. 디스크 공간을 확보하거나 설치 위치를 변경한 후 다시 시도하십시오."
}
